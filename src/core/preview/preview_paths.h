#pragma once

#include <string>
#include <string_view>

#include "core/files/path_style.h"

namespace tesselo {

// The MIME type the preview serves a file under, chosen by its extension (case ignored). Text
// types carry no charset: the page's own meta tag or the browser's default (UTF-8) decides.
// Unknown extensions are "application/octet-stream", which the browser never renders as a page.
std::string PreviewMimeTypeForPath(std::string_view aPath);

// Whether aPath lies in aFolder or below it, after resolving "." and ".." lexically; aFolder
// itself counts as inside. Windows style compares ignoring case. Relative paths are never
// inside.
bool IsPathInsideFolder(std::string_view aPath, std::string_view aFolder,
                        TPathStyle aStyle = kHostPathStyle);

}  // namespace tesselo
