#pragma once

#include <string>
#include <vector>

namespace tesselo {

// What tells each path of a list apart from the others, for tabs and lists that show names:
// the file name when no other path has it, else the shortest tail of folders and name that no
// other path ends with ("css/index.html" beside "docs/index.html"). Both '/' and '\\' separate
// folders; equal paths keep their whole text.
std::vector<std::string> DistinctPathTails(const std::vector<std::string>& aPaths);

}  // namespace tesselo
