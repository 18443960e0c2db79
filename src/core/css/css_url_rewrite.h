#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tesselo {

// The style sheet with every address it refers to (url(...) in any form, and the string of an
// @import) replaced by what aResolve makes of it; nothing else changes. A sheet served from
// another address than its own uses it so that its relative addresses still name the files
// next to the original. Fragment-only addresses ("#id") and addresses with escapes are kept.
// A replaced address is written as url("...") or "...": aResolve must return it without
// double quotes, line breaks or backslashes (a percent-encoded URL), or it is kept.
std::string RewriteCssUrls(std::string_view aCss,
                           const std::function<std::string(std::string_view)>& aResolve);

}  // namespace tesselo
