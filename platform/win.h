// The Win32-shaped platform layer: everything the GUI library calls.
#pragma once

#include "platform/controls/controls.h"
#include "platform/win/ansi.h"
#include "platform/win/constants.h"
#include "platform/win/dialog.h"
#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/menu.h"
#include "platform/win/message.h"
#include "platform/win/paint.h"
#include "platform/win/scrollbars.h"
#include "platform/win/shell.h"
#include "platform/win/system.h"
#include "platform/win/text.h"
#include "platform/win/types.h"
#include "platform/win/window.h"
