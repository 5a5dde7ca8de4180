// Buffered, checked output of a document.
#include "pdf/output.h"

#include <cstdio>

namespace tarn::pdf {

namespace {
// Gathers output in one string and hands it to the file once 64 KiB have built up; with no file
// the string just grows and is the result. The byte count runs on across flushes, so it gives file
// offsets. A failure is remembered until Close reports it.
constexpr size_t kFlushAt = 1 << 16;
}

TPdfOutput::~TPdfOutput() {
  if (file_) fclose(file_);
}

bool TPdfOutput::Create(const std::string& path) {
  if (path.empty()) return false;
  file_ = fopen(path.c_str(), "wb");
  return file_ != nullptr;
}

void TPdfOutput::Write(const void* data, size_t n) {
  buffer_.append(static_cast<const char*>(data), n);
  count_ += n;
  if (file_ && buffer_.size() >= kFlushAt) Flush();
}

void TPdfOutput::WriteInt(long long v) { Write(std::to_string(v)); }

void TPdfOutput::Flush() {
  if (!file_ || buffer_.empty()) return;
  // After a failure nothing more is written, but the buffer is still emptied so that it cannot
  // grow without limit.
  if (!failed_ && fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
  buffer_.clear();
}

bool TPdfOutput::Close() {
  if (!file_) return !failed_;
  Flush();
  if (fflush(file_) != 0) failed_ = true;
  if (fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace tarn::pdf
