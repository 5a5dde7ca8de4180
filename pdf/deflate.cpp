// Stream compression: the input in pieces of at most 65,535 bytes, the output gathered from
// windows of 65,535 bytes.
#include "pdf/deflate.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace tarn::pdf {

namespace {
// Compresses a string into a single zlib stream. DeflateData feeds the input piece by piece and
// empties an output window of the same size after each deflate call, handing over the result only
// when the whole run succeeded.
constexpr size_t kPiece = 65535;
}

bool DeflateData(const std::string& data, std::string* out) {
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
  std::string result;
  std::vector<unsigned char> window(kPiece);
  size_t at = 0;
  bool ok = true;
  do {
    size_t piece = std::min(kPiece, data.size() - at);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + at));
    z.avail_in = uInt(piece);
    at += piece;
    // Only the last piece finishes the stream: 70,000 bytes go in as 65,535 and then 4,465 with
    // Z_FINISH. Empty input still makes one finishing pass.
    int flush = at >= data.size() ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = window.data();
      z.avail_out = uInt(window.size());
      int rc = deflate(&z, flush);
      if (rc == Z_STREAM_ERROR) {
        ok = false;
        break;
      }
      // A completely filled window may mean that more output is pending, so deflate is called
      // again until it leaves room.
      result.append(reinterpret_cast<char*>(window.data()), window.size() - z.avail_out);
    } while (z.avail_out == 0);
  } while (ok && at < data.size());
  deflateEnd(&z);
  if (!ok || result.empty()) return false;
  *out = std::move(result);
  return true;
}

}  // namespace tarn::pdf
