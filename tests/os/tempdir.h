// A scratch directory, removed with its contents at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/tarn-os-XXXXXX";
    // mkdtemp writes the real name over the X's; if it fails, dir_ stays empty and the destructor
    // removes nothing.
    if (mkdtemp(tmpl)) dir_ = tmpl;
  }
  ~TempDir() {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  // A copy would remove the same directory a second time.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& dir() const { return dir_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  void writeText(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of the statement, so the text is written out when the
    // function returns.
    std::ofstream(path(name), std::ios::binary) << text;
  }
  std::string readText(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string dir_;
};

class TempDirTest : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running with paths that begin at the root.
  void SetUp() override { ASSERT_FALSE(temp_.dir().empty()); }
  std::string path(const std::string& name) const { return temp_.path(name); }
  void writeText(const std::string& name, const std::string& text) const {
    temp_.writeText(name, text);
  }
  std::string readText(const std::string& name) const { return temp_.readText(name); }

  TempDir temp_;
  // Bound to temp_, so it must stay declared after it.
  const std::string& dir_ = temp_.dir();
};
