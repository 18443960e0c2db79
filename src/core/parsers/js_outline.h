#pragma once

#include <string_view>

#include "core/parsers/js_token.h"

namespace tesselo {

// Fills aList (emptied first) from the outline JSON the script environment makes of a script:
// every member of the top-level object whose value is an object is a declaration named by the
// member. A declaration's "_ts_startPos", "_ts_endPos" and "_ts_defEndPos" (0-based) become
// PosStart, PosEnd and DefEndPos plus one, "_ts_type" "obj" and "func" its TokenTypeId 1 and 2;
// every other member whose name does not start with "_ts_" and whose value is an object is a
// child declaration, in member order. The top level is sorted by name. False (and aList empty)
// when the text is not JSON or not an object.
//
// The script environment counts positions in UTF-16 units of aSource (the UTF-8 text the outline
// was made from); they are turned into code points, so a declaration after an emoji is found
// where it is.
bool BuildJsOutline(std::string_view aJson, TNuJsTokenList& aList, std::string_view aSource = {});

}  // namespace tesselo
