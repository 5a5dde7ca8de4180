// Where a document is written: a file or memory, with the running byte count the xref needs and
// every write checked.
#pragma once

#include <cstdio>
#include <string>

namespace tarn::pdf {

class TPdfOutput {
 public:
  TPdfOutput() = default;  // in memory
  ~TPdfOutput();
  TPdfOutput(const TPdfOutput&) = delete;
  TPdfOutput& operator=(const TPdfOutput&) = delete;

  // Creates (truncates) the file; false when it cannot be created.
  bool Create(const std::string& path);
  void Write(const void* data, size_t n);
  void Write(const std::string& s) { Write(s.data(), s.size()); }
  void WriteInt(long long v);
  // Flushes and closes; false when any write failed.
  bool Close();

  size_t count() const { return count_; }
  bool failed() const { return failed_; }
  const std::string& memory() const { return buffer_; }  // the bytes of an in-memory output

 private:
  void Flush();

  FILE* file_ = nullptr;
  std::string buffer_;
  size_t count_ = 0;
  bool failed_ = false;
};

}  // namespace tarn::pdf
