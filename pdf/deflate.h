// zlib compression of stream data.
#pragma once

#include <string>

namespace tarn::pdf {

// A zlib stream of data at the library's default level; false (and out untouched) on failure.
bool DeflateData(const std::string& data, std::string* out);

}  // namespace tarn::pdf
