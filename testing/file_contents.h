// What a file holds, every byte, for a test to compare; empty when there is no such file.
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testing {

inline std::string FileContents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace testing
