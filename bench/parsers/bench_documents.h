#pragma once

// Real documents for the parser benchmarks. compare-peers.sh installs them from npm and names
// them in the environment; without them a page is made from the test fixtures, so the
// benchmarks still run (their figures then say less).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tesselo::bench {

inline std::string ReadWholeFile(const std::filesystem::path& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files named by the environment variable (a file, or a folder whose files are all taken),
// else aFallback.
inline std::vector<std::string> LoadDocuments(const char* aEnvVar, const std::string& aFallback) {
  std::vector<std::string> docs;
  if (const char* named = std::getenv(aEnvVar); named != nullptr && *named != '\0') {
    const std::filesystem::path path(named);
    if (std::filesystem::is_directory(path)) {
      for (const auto& entry : std::filesystem::directory_iterator(path)) {
        if (entry.is_regular_file()) {
          docs.push_back(ReadWholeFile(entry.path()));
        }
      }
    } else {
      docs.push_back(ReadWholeFile(path));
    }
  }
  if (docs.empty()) {
    docs.push_back(aFallback);
  }
  return docs;
}

inline std::size_t TotalBytes(const std::vector<std::string>& aDocs) {
  std::size_t total = 0;
  for (const auto& doc : aDocs) {
    total += doc.size();
  }
  return total;
}

}  // namespace tesselo::bench
