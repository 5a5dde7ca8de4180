// The Spanish descriptions of the generic error codes (code page 1252).
#pragma once

#include <cstdint>

namespace tarn {

// Never null; codes without a row answer "Error interno".
const char* ErrorText(uint16_t code);

}  // namespace tarn
