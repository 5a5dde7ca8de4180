// UTF-8 source text to the code page 1252 bytes that string literals hold.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarn::compiler {

// Decodes one UTF-8 sequence at p (n bytes left); returns its length, or 0
// when the bytes are not valid UTF-8.
size_t decodeUtf8(const unsigned char* p, size_t n, uint32_t* codepoint);

// The 1252 byte of a code point, or -1 when 1252 cannot hold it.
int toCp1252(uint32_t codepoint);

}  // namespace tarn::compiler
