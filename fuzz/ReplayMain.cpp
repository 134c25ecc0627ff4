// Runs a fuzz target once over every file of the folders (or files) named
// on the command line, so that the ordinary test build checks the corpora
// without libFuzzer. A crash or sanitizer report ends the run as it would
// under the fuzzer; an empty folder is an error, since it checks nothing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

namespace {

bool Replay(const std::filesystem::path& File) {
  // Named before it runs: a crash report then follows the name of its input.
  std::cout << "replay: " << File.string() << std::endl;
  std::ifstream in(File, std::ios::binary);
  if (!in) {
    std::cerr << "replay: cannot read " << File << "\n";
    return false;
  }
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A copy of exactly that size, so that AddressSanitizer sees a read past
  // the end of the input as the fuzzer would.
  std::vector<uint8_t> data(bytes.begin(), bytes.end());
  LLVMFuzzerTestOneInput(data.empty() ? nullptr : data.data(), data.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  size_t count = 0;
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path arg(argv[i]);
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::directory_iterator(arg))
        if (entry.is_regular_file()) files.push_back(entry.path());
    } else {
      files.push_back(arg);
    }
    // In name order, so that a failing run names the same file each time.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      ok = Replay(file) && ok;
      ++count;
    }
  }
  std::cout << "replay: " << count << " inputs\n";
  if (count == 0) {
    std::cerr << "replay: no inputs found\n";
    return 1;
  }
  return ok ? 0 : 1;
}
