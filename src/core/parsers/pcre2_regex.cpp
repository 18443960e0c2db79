/*
 * Wraps PCRE2's 8-bit API. The constructor compiles the pattern with the caseless and dot-all
 * options, turning a failure into an exception, then tries JIT compilation. The destructor frees
 * the code. Find runs one match from a byte offset and reports only the whole match's bounds.
 */
#include "core/parsers/pcre2_regex.h"

// This must be defined before pcre2.h is included, so the unsuffixed PCRE2 names select the 8-bit
// library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace tesselo {

TPcre2Regex::TPcre2Regex(std::string_view aPattern, bool aCaseless, bool aDotAll) {
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  const std::uint32_t options = (aCaseless ? PCRE2_CASELESS : 0u) | (aDotAll ? PCRE2_DOTALL : 0u);
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(aPattern.data()), aPattern.size(),
                                   options, &errorCode, &errorOffset, nullptr);
  if (code == nullptr) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(errorCode, message, sizeof message);
    throw std::invalid_argument("Regular expression \"" + std::string(aPattern) +
                                "\" does not compile: " + reinterpret_cast<char*>(message));
  }
  // Without JIT (an unsupported CPU) the interpreter still gives the same answers.
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  FCode = code;
}

TPcre2Regex::~TPcre2Regex() {
  pcre2_code_free(static_cast<pcre2_code*>(FCode));
}

std::optional<std::pair<std::size_t, std::size_t>> TPcre2Regex::Find(std::string_view aSubject,
                                                                     std::size_t aStart) const {
  // A start past the end has nothing to search and gets nullopt directly.
  if (aStart > aSubject.size()) {
    return std::nullopt;
  }
  auto* code = static_cast<pcre2_code*>(FCode);
  // The match data is sized from the pattern and freed by the unique_ptr on every return path.
  const std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> matchData(
      pcre2_match_data_create_from_pattern(code, nullptr), &pcre2_match_data_free);
  const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(aSubject.data()), aSubject.size(),
                             aStart, 0, matchData.get(), nullptr);
  // No match and every match error both end here as nullopt.
  if (rc < 0) {
    return std::nullopt;
  }
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(matchData.get());
  // Pair 0 of the ovector is the start and end of the whole match.
  return std::make_pair(static_cast<std::size_t>(ovector[0]), static_cast<std::size_t>(ovector[1]));
}

}  // namespace tesselo
