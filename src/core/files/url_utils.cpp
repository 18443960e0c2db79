/*
 * Converts between URLs and local paths and inspects URL text. Percent escapes are decoded into
 * bytes and then read as UTF-8, and encoded in two passes: first the characters that would read as
 * URL syntax, then, when asked, every byte outside the kept set. FileUrlToPath and FilePathToUrl
 * follow TPathStyle, and TryFileUrlToPath turns a decoding failure into nullopt. IsUrl shares one
 * compiled PCRE2 pattern among all callers.
 */
#include "core/files/url_utils.h"

// PCRE2 requires this before its header; 8 selects the byte-oriented functions and types.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

#include "core/common/string_utils.h"
#include "core/files/charset.h"

namespace tesselo {
namespace {

// -1 marks a character that is not a hex digit, so the caller can refuse the escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// Upper-case hex: '#' (0x23) gives "%23".
void AppendPercentEscape(std::string& aOut, unsigned char aByte) {
  constexpr char kHex[] = "0123456789ABCDEF";
  aOut += '%';
  aOut += kHex[aByte >> 4];
  aOut += kHex[aByte & 0x0F];
}

// The regular expression is compiled once and shared; PCRE2 code is read-only while matching,
// so threads may use it together (each brings its own match data).
struct TUrlPattern {
  TUrlPattern() {
    constexpr std::string_view kPattern =
        R"(\b(https?|file)://[-A-Za-z0-9+&@#/%?=~_|!:,.;]*[-A-Za-z0-9+&@#/%=~_|])";
    int error = 0;
    PCRE2_SIZE offset = 0;
    Code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kPattern.data()), kPattern.size(), 0, &error,
                         &offset, nullptr);
    if (Code != nullptr) {
      pcre2_jit_compile(Code, PCRE2_JIT_COMPLETE);
    }
  }
  ~TUrlPattern() { pcre2_code_free(Code); }
  TUrlPattern(const TUrlPattern&) = delete;
  TUrlPattern& operator=(const TUrlPattern&) = delete;

  pcre2_code* Code = nullptr;
};

// The search resumes after the inserted text, so an aTo that contains aFrom is never replaced
// again.
std::string ReplaceAll(std::string aText, std::string_view aFrom, std::string_view aTo) {
  for (std::size_t pos = aText.find(aFrom); pos != std::string::npos;
       pos = aText.find(aFrom, pos + aTo.size())) {
    aText.replace(pos, aFrom.size(), aTo);
  }
  return aText;
}

}  // namespace

// Bytes are collected before UTF-8 is checked, so "%C3%A9" becomes one two-byte character. Trace:
// "a%2Fb" gives hi 2, lo 15, so byte 47 is "/", and the result is "a/b". "%4" at the end throws,
// because i + 2 is not below the size.
std::string DecodePercentEscapes(std::string_view aText) {
  std::string bytes;
  bytes.reserve(aText.size());
  for (std::size_t i = 0; i < aText.size(); ++i) {
    if (aText[i] != '%') {
      bytes += aText[i];
      continue;
    }
    const int hi = i + 2 < aText.size() ? HexValue(aText[i + 1]) : -1;
    const int lo = i + 2 < aText.size() ? HexValue(aText[i + 2]) : -1;
    if (hi < 0 || lo < 0) {
      throw EConvertError("String to be decoded contains invalid % escape sequence");
    }
    bytes += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return SanitizeUtf8(bytes);
}

// The trim only tests for emptiness; the pattern may match anywhere in the text. The
// function-local static is built once, even under threads, and each call brings its own match
// data.
bool IsUrl(std::string_view aText) {
  const std::size_t first = aText.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string_view::npos) {
    return false;
  }
  static const TUrlPattern pattern;
  if (pattern.Code == nullptr) {
    return false;
  }
  std::unique_ptr<pcre2_match_data, void (*)(pcre2_match_data*)> match(
      pcre2_match_data_create_from_pattern(pattern.Code, nullptr), pcre2_match_data_free);
  return match != nullptr && pcre2_match(pattern.Code, reinterpret_cast<PCRE2_SPTR>(aText.data()),
                                         aText.size(), 0, 0, match.get(), nullptr) >= 0;
}

bool IsFileUrl(std::string_view aText) {
  return aText.size() >= 8 && EqualsIgnoreAsciiCase(aText.substr(0, 8), "file:///");
}

std::string ExcludeTrailingSlash(std::string_view aUrl) {
  if (aUrl.ends_with('/')) {
    aUrl.remove_suffix(1);
  }
  return std::string(aUrl);
}

std::string RemoveUrlParams(std::string_view aUrl) {
  const std::size_t pos = aUrl.find('?');
  return std::string(pos == std::string_view::npos || pos == 0 ? aUrl : aUrl.substr(0, pos));
}

std::string FileUrlToPath(std::string_view aUrl, TPathStyle aStyle) {
  if (aStyle == TPathStyle::Windows) {
    std::string text = DecodePercentEscapes(aUrl);
    if (text.starts_with("file://") && !text.starts_with("file:///")) {
      // A URL with a host names a network share: file://server/share -> \\server\share.
      text = "\\\\" + text.substr(7);
    } else {
      text = ReplaceAll(std::move(text), "file:///", "");
    }
    return RemoveUrlParams(ReplaceAll(std::move(text), "/", "\\"));
  }
  std::string_view rest = aUrl;
  if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
    rest = rest.substr(0, hash);
  }
  std::string path = RemoveUrlParams(rest);
  if (path.starts_with("file://")) {
    path.erase(0, 7);
    if (path.starts_with("localhost/")) {
      path.erase(0, 9);
    } else if (!path.starts_with('/')) {
      path = "//" + path;  // a host: keep it visible rather than pretend it is local
    }
  }
  return DecodePercentEscapes(path);
}

// Only EConvertError is caught; any other exception still propagates.
std::optional<std::string> TryFileUrlToPath(std::string_view aUrl, TPathStyle aStyle) {
  try {
    return FileUrlToPath(aUrl, aStyle);
  } catch (const EConvertError&) {
    return std::nullopt;
  }
}

// "///" is added only for a drive letter followed by ":\". A UNC path "\\server\x" gains its "//"
// from its own backslashes, and a relative POSIX path gets "file:" alone.
std::string FilePathToUrl(std::string_view aPath, bool aPercentEncode, TPathStyle aStyle) {
  if (aPath.empty()) {
    return std::string();
  }
  std::string url = "file:";
  if (aStyle == TPathStyle::Windows) {
    if (!aPath.starts_with("//") && aPath.size() > 2 &&
        ((aPath[0] >= 'A' && aPath[0] <= 'Z') || (aPath[0] >= 'a' && aPath[0] <= 'z')) &&
        aPath[1] == ':' && aPath[2] == '\\') {
      url += "///";
    }
  } else if (aPath.starts_with('/')) {
    url += "//";
  }
  for (char c : aPath) {
    if (c == '\\' && aStyle == TPathStyle::Windows) {
      url += '/';
    } else if (c == '#' || c == '%' || c == '?' || c == '[' || c == ']' || c == '\\') {
      AppendPercentEscape(url, static_cast<unsigned char>(c));
    } else {
      url += c;
    }
  }
  if (!aPercentEncode) {
    return url;
  }
  // "%" is kept so the escapes from the first pass are not escaped again. Space and every
  // non-ASCII byte become %XX: the UTF-8 bytes of "é" give "%C3%A9".
  constexpr std::string_view kKept = "-._~!#$&'()*+,/:;=?@[]%";
  std::string encoded;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
        kKept.find(c) != std::string_view::npos) {
      encoded += c;
    } else {
      AppendPercentEscape(encoded, u);
    }
  }
  return encoded;
}

std::string GetUrlFileName(std::string_view aUrl) {
  const std::size_t slash = aUrl.rfind('/');
  return slash == std::string_view::npos ? std::string() : RemoveUrlParams(aUrl.substr(slash + 1));
}

std::string GetUrlHost(std::string_view aUrl) {
  // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ), then "://" and the authority.
  const std::size_t colon = aUrl.find(':');
  if (colon == std::string_view::npos || colon == 0 || !aUrl.substr(colon + 1).starts_with("//")) {
    return std::string();
  }
  const auto isAlpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!isAlpha(aUrl[0])) {
    return std::string();
  }
  for (char c : aUrl.substr(0, colon)) {
    if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') {
      return std::string();
    }
  }
  std::string_view authority = aUrl.substr(colon + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority = authority.substr(at + 1);
  }
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    return close == std::string_view::npos ? std::string()
                                           : std::string(authority.substr(1, close - 1));
  }
  return std::string(authority.substr(0, authority.find(':')));
}

}  // namespace tesselo
