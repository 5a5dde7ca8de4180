// The system's texts for its error codes (Spanish, code page 1252).
#pragma once

#include "platform/win/types.h"

namespace tarn::win {

enum : DWORD {
  FORMAT_MESSAGE_IGNORE_INSERTS = 0x200,
  FORMAT_MESSAGE_FROM_SYSTEM = 0x1000,
};

// FROM_SYSTEM into the caller's buffer: the text of code, ending in CR LF, cut to
// the buffer; answers the characters written, 0 (ERROR_INSUFFICIENT_BUFFER) when
// it does not fit. Codes without a text of their own get a generic one naming
// the code.
DWORD FormatMessage(DWORD flags, const void* source, DWORD code, DWORD language, char* buffer,
                    DWORD size, void* arguments);

}  // namespace tarn::win
