#include "core/files/distinct_path_tails.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace tesselo {

namespace {

// The start of each of the path's last parts, from the name backwards: [0] is where the name
// starts, [1] where its folder starts, and so on; the last entry is 0, the whole path.
std::vector<std::size_t> TailStarts(std::string_view aPath) {
  std::vector<std::size_t> starts;
  std::size_t end = aPath.size();
  while (end > 0) {
    const std::size_t slash = aPath.find_last_of("/\\", end - 1);
    if (slash == std::string_view::npos) {
      break;
    }
    if (slash + 1 < end) {
      starts.push_back(slash + 1);
    }
    end = slash;
  }
  if (starts.empty() || starts.back() != 0) {
    starts.push_back(0);
  }
  return starts;
}

}  // namespace

std::vector<std::string> DistinctPathTails(const std::vector<std::string>& aPaths) {
  std::vector<std::vector<std::size_t>> starts;
  starts.reserve(aPaths.size());
  for (const std::string& path : aPaths) {
    starts.push_back(TailStarts(path));
  }
  const auto tail = [&](std::size_t aPath, std::size_t aParts) {
    const std::vector<std::size_t>& s = starts[aPath];
    return std::string_view(aPaths[aPath]).substr(s[std::min(aParts, s.size()) - 1]);
  };
  std::vector<std::string> result;
  result.reserve(aPaths.size());
  for (std::size_t i = 0; i < aPaths.size(); ++i) {
    std::size_t parts = 1;
    // Tabs are few: comparing each with all is cheaper than anything cleverer.
    const auto shared = [&](std::size_t aParts) {
      for (std::size_t j = 0; j < aPaths.size(); ++j) {
        if (j != i && aPaths[j] != aPaths[i] && tail(j, aParts) == tail(i, aParts)) {
          return true;
        }
      }
      return false;
    };
    while (parts < starts[i].size() && shared(parts)) {
      ++parts;
    }
    result.emplace_back(tail(i, parts));
  }
  return result;
}

}  // namespace tesselo
