// Runs the p-code fuzz target over its seeds without libFuzzer, so every build's
// tests check that the loops agree on each of them: pcode_replay FILE-OR-FOLDER...
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::string> inputs(int argc, char** argv) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path p = std::filesystem::absolute(argv[i]);
    if (!std::filesystem::is_directory(p)) {
      files.push_back(p.string());
      continue;
    }
    for (const auto& e : std::filesystem::directory_iterator(p)) {
      if (e.is_regular_file()) files.push_back(e.path().string());
    }
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files = inputs(argc, argv);  // before the target changes folder
  if (files.empty() || LLVMFuzzerInitialize(&argc, &argv) != 0) return 1;
  for (const std::string& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::printf("%zu inputs\n", files.size());
  return 0;
}
