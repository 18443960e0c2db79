#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/files/path_style.h"

namespace tesselo {

// Text that cannot be converted as asked (a malformed percent escape).
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Percent escapes become bytes, the bytes are read as UTF-8 (invalid sequences become U+FFFD).
// "+" stays "+". Throws EConvertError "String to be decoded contains invalid % escape sequence"
// for a "%" without two hexadecimal digits after it.
std::string DecodePercentEscapes(std::string_view aText);

// Whether an http, https or file URL appears anywhere in the text (empty after trimming: false).
bool IsUrl(std::string_view aText);

bool IsFileUrl(std::string_view aText);
std::string ExcludeTrailingSlash(std::string_view aUrl);

// The text before the first "?", unless there is none or it is the first character.
std::string RemoveUrlParams(std::string_view aUrl);

// Windows: file:///C:/My%20Site/a.html?x=1 -> C:\My Site\a.html, and file://server/share/a ->
// \\server\share\a. POSIX: file:///home/a%20b/x.html?q=1 -> /home/a b/x.html (query and
// fragment are cut before decoding, since "?" and "#" are legal in POSIX file names).
std::string FileUrlToPath(std::string_view aUrl, TPathStyle aStyle = kHostPathStyle);
// The same for text from outside (a typed address, the clipboard, a page's link): nullopt where
// FileUrlToPath would throw EConvertError (a malformed percent escape).
std::optional<std::string> TryFileUrlToPath(std::string_view aUrl,
                                            TPathStyle aStyle = kHostPathStyle);

// C:\My Site\a#b.html -> file:///C:/My%20Site/a%23b.html (aPercentEncode) or
// file:///C:/My Site/a%23b.html; \\server\x -> file://server/x; /home/a b -> file:///home/a%20b.
std::string FilePathToUrl(std::string_view aPath, bool aPercentEncode,
                          TPathStyle aStyle = kHostPathStyle);

// The text after the last "/" without its parameters; empty when there is no "/".
std::string GetUrlFileName(std::string_view aUrl);

// The host of scheme://[userinfo@]host[:port]/..., as RFC 3986 reads it ("[::1]" gives "::1");
// empty when the URL has no authority.
std::string GetUrlHost(std::string_view aUrl);

}  // namespace tesselo
