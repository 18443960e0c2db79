/*
 * Builds the ';'-joined pattern mask for the folder list, or splits such a mask back into trimmed
 * patterns.
 */
#include "core/filechooser/file_mask.h"

#include "core/common/file_types.h"

namespace tesselo {

std::string SupportedFileMask(std::string_view aSupportedFileFilter) {
  if (!aSupportedFileFilter.empty()) {
    return std::string(aSupportedFileFilter);
  }
  std::string mask;
  // Every '.' in the list becomes "*.", so a list of dotted extensions such as ".htm;.html"
  // becomes "*.htm;*.html".
  for (const char c : GetSupportedFiles(";")) {
    if (c == '.') {
      mask += "*.";
    } else {
      mask.push_back(c);
    }
  }
  return mask;
}

std::vector<std::string> SplitFileMask(std::string_view aMask) {
  std::vector<std::string> patterns;
  std::size_t start = 0;
  // Using '<=' visits the piece after the last ';'. "a;;b ;" gives "a" and "b".
  while (start <= aMask.size()) {
    std::size_t end = aMask.find(';', start);
    if (end == std::string_view::npos) {
      end = aMask.size();
    }
    std::string_view pattern = aMask.substr(start, end - start);
    while (!pattern.empty() && pattern.front() == ' ') {
      pattern.remove_prefix(1);
    }
    while (!pattern.empty() && pattern.back() == ' ') {
      pattern.remove_suffix(1);
    }
    if (!pattern.empty()) {
      patterns.emplace_back(pattern);
    }
    start = end + 1;
  }
  return patterns;
}

}  // namespace tesselo
