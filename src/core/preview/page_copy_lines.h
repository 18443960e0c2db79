#pragma once

// Where a line of the page copy comes from. The browser names the place of a script's message by
// the line (and column) of the document it loaded, the page copy; the copy's lines are not the
// source's, as start tags are written anew and included files are copied in. Script content and
// the text between tags are copied as written, though, so a place is told as the element whose
// start tag comes last before it (its lumeid) and the lines between that tag and the place; the
// editor, which knows where that element's start tag is in its text, finds the source line.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tesselo {

struct TCopyPlace {
  std::int64_t PageId = -1;  // the lumeid of the element
  // The place is inside the start tag (an event handler attribute): LineOffset counts from the
  // tag's first line; otherwise from its last line (the content of a script).
  bool InStartTag = false;
  int LineOffset = 0;
};

class TPageCopyLines {
 public:
  // Reads the start tags of aCopy once; the places are then found without another pass.
  explicit TPageCopyLines(std::string_view aCopy);

  // The place at the 1-based aLine and aColumn (counted in UTF-16 units, as scripts count; 0
  // when unknown, which stands for the end of the line); none before the first element.
  std::optional<TCopyPlace> PlaceOf(int aLine, int aColumn) const;

 private:
  struct TTag {
    std::size_t Start;  // byte offsets of '<' and of the first byte after '>'
    std::size_t End;
    std::int64_t Id;
  };
  std::size_t OffsetOf(int aLine, int aColumn) const;
  int LineOf(std::size_t aOffset) const;  // 1-based

  std::string_view FCopy;
  std::vector<std::size_t> FLineStarts;
  std::vector<TTag> FTags;
};

// The 0-based source line of aPlace, given the 0-based source lines on which its element's start
// tag begins and ends.
int SourceLineOf(const TCopyPlace& aPlace, int aTagFirstLine, int aTagLastLine);

}  // namespace tesselo
