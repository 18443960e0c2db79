#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tesselo {

// Where a search looks: the active editor, every open editor, or the files of a folder.
enum class TNuFindScope { efsCurrentFile, efsAllOpenFiles, efsInFolder };

struct TNuFindOptions {
  bool WholeWordOnly = false;
  bool CaseSensitive = false;
  bool EnableRegEx = false;
};

// What the find window asks for, read from its controls before every search and replacement.
struct TNuFindParams {
  TNuFindScope Scope = TNuFindScope::efsCurrentFile;
  TNuFindOptions FindOptions;
  std::string QueryString;  // UTF-8, as typed
  std::string Replacemnet;  // UTF-8, trimmed of surrounding white space (the name is historic)

  bool HasQueryString() const { return !QueryString.empty(); }
};

// One match. Positions are 1-based within the line (or text) they were found in; a new offset is
// invalid (all -1).
struct TNuOffset {
  std::int64_t CharPos = -1;  // code points
  std::int64_t CharLen = -1;
  std::int64_t BytePos = -1;  // bytes of the UTF-8 form
  std::int64_t ByteLen = -1;

  bool IsValid() const { return CharPos >= 0; }
  bool operator==(const TNuOffset&) const = default;
};

// One line with at least one match: its text without the line break, its 1-based number and
// its matches in order.
struct TNuMatchLine {
  std::string LineStr;
  std::int64_t LineNo = 0;
  std::vector<TNuOffset> OffsetList;
};

}  // namespace tesselo
