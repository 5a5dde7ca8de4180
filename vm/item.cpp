#include "vm/item.h"
