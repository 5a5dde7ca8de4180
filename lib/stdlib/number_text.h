// STR's text of a number, shared by STR, STRZERO and the PAD functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "vm/item.h"

namespace tarn::stdlib {

// STR(n), STR(n, len) or STR(n, len, dec); nullopt when the width is too large.
std::optional<std::string> strText(const Item& number, std::optional<int64_t> len = {},
                                   std::optional<int64_t> dec = {});

}  // namespace tarn::stdlib
