// Replays stored inputs through a fuzz target without the fuzzing engine:
// every file named on the command line, and every file below every folder
// named there, is passed once to LLVMFuzzerTestOneInput. The test command
// runs each target over its seed corpus this way, under the sanitizers, so
// an input that once broke a reader stays a test.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

bool ReplayFile(const std::filesystem::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  if (!In) {
    std::fprintf(stderr, "cannot read %s\n", Path.c_str());
    return false;
  }
  std::vector<char> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  // A copy of exactly the file's size, so reading past the end is caught.
  std::vector<uint8_t> Data(Bytes.begin(), Bytes.end());
  std::fprintf(stderr, "replaying %s (%zu bytes)\n", Path.c_str(), Data.size());
  LLVMFuzzerTestOneInput(Data.empty() ? nullptr : Data.data(), Data.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  size_t Count = 0;
  bool Ok = true;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path Arg(argv[i]);
    std::error_code Error;
    if (std::filesystem::is_directory(Arg, Error)) {
      std::vector<std::filesystem::path> Files;
      for (const auto& Entry : std::filesystem::recursive_directory_iterator(Arg))
        if (Entry.is_regular_file()) Files.push_back(Entry.path());
      std::sort(Files.begin(), Files.end());
      for (const auto& File : Files) {
        Ok = ReplayFile(File) && Ok;
        ++Count;
      }
    } else {
      Ok = ReplayFile(Arg) && Ok;
      ++Count;
    }
  }
  if (Count == 0) {
    std::fprintf(stderr, "no input to replay\n");
    return 1;
  }
  std::fprintf(stderr, "%zu input(s) replayed\n", Count);
  return Ok ? 0 : 1;
}
