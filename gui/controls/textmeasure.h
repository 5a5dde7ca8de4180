// Measuring a caption for the controls that size themselves to their text.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace tarn::gui {

class TWinControl;

// The font a control draws with: its font object's, or the default GUI font.
win::HFONT ControlFontOf(TWinControl* control);

// DrawText's DT_CALCRECT size of text in font, in a rectangle as wide as the screen.
win::SIZE MeasureText(win::HFONT font, const std::string& text, win::UINT format);

}  // namespace tarn::gui
