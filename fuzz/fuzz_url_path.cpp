// Paths and URLs come from pages, links and the clipboard: no string may crash the path and URL
// operations, and the URL of a path must lead back to the path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/files/charset.h"
#include "core/files/path_utils.h"
#include "core/files/url_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tesselo;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\n');
  const std::string_view a = input.substr(0, cut);
  const std::string_view b =
      cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
  (void)IsUrl(input);
  (void)GetUrlHost(a);
  (void)GetUrlFileName(a);
  (void)RemoveUrlParams(a);
  try {
    (void)DecodePercentEscapes(a);
  } catch (const EConvertError&) {
  }
  for (TPathStyle style : {TPathStyle::Windows, TPathStyle::Posix}) {
    try {
      (void)FileUrlToPath(a, style);
    } catch (const EConvertError&) {
    }
    (void)FilePathToUrl(a, true, style);
    (void)IsAbsolutePath(a, style);
    (void)HasPathRoot(a, style);
    (void)IsLocalFileName(a, style);
    (void)IsValidPathName(a, true, style);
    (void)SameFileName(a, b, style);
    (void)RemoveFileExt(a, style);
    (void)GetAbsolutePath(a, b, style);
    const std::string relative = GetRelativePath(a, b, style);
    (void)GetAbsolutePath(relative, b, style);
  }
  // An absolute POSIX path that is valid UTF-8 survives the trip to a URL and back: "?" and "#"
  // are escaped on the way out and only raw ones are cut on the way in.
  if (a.starts_with('/') && a.find('\0') == std::string_view::npos && SanitizeUtf8(a) == a) {
    try {
      if (FileUrlToPath(FilePathToUrl(a, true, TPathStyle::Posix), TPathStyle::Posix) != a) {
        std::abort();
      }
    } catch (const EConvertError&) {
      std::abort();  // our own URL is always well-formed
    }
  }
  return 0;
}
