#include "core/preview/page_copy_lines.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "core/parsers/html_piece_scanner.h"

namespace tesselo {

TPageCopyLines::TPageCopyLines(std::string_view aCopy) : FCopy(aCopy) {
  FLineStarts.push_back(0);
  for (std::size_t at = aCopy.find('\n'); at != std::string_view::npos;
       at = aCopy.find('\n', at + 1)) {
    FLineStarts.push_back(at + 1);
  }
  // The copy is scanned as the browser reads it, so the text of a script or a comment that
  // looks like a tag is not taken for one.
  THtmlPieceScanner scanner(aCopy);
  while (scanner.Next()) {
    const THtmlPiece& piece = scanner.Piece();
    if (piece.PieceType != TDIHtmlPieceType::ptHtmlTag ||
        piece.Tag.TagType == TDITagType::ttEndTag) {
      continue;
    }
    const std::string_view id = piece.Tag.GetAttrValue("lumeid");
    std::int64_t value = -1;
    if (!id.empty() && std::from_chars(id.data(), id.data() + id.size(), value).ec == std::errc()) {
      FTags.push_back({piece.ByteStart, piece.ByteEnd, value});
    }
  }
}

std::size_t TPageCopyLines::OffsetOf(int aLine, int aColumn) const {
  const auto line = static_cast<std::size_t>(aLine - 1);
  const std::size_t start = FLineStarts[line];
  const std::size_t end = line + 1 < FLineStarts.size() ? FLineStarts[line + 1] - 1 : FCopy.size();
  if (aColumn <= 0) {
    return end;
  }
  // Columns count UTF-16 units: a character beyond the basic plane counts two.
  std::size_t at = start;
  for (int units = 1; units < aColumn && at < end;) {
    const auto lead = static_cast<unsigned char>(FCopy[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    units += length == 4 ? 2 : 1;
    at = std::min(end, at + length);
  }
  return at;
}

int TPageCopyLines::LineOf(std::size_t aOffset) const {
  const auto next = std::upper_bound(FLineStarts.begin(), FLineStarts.end(), aOffset);
  return static_cast<int>(next - FLineStarts.begin());
}

std::optional<TCopyPlace> TPageCopyLines::PlaceOf(int aLine, int aColumn) const {
  if (aLine < 1 || static_cast<std::size_t>(aLine) > FLineStarts.size()) {
    return std::nullopt;
  }
  const std::size_t offset = OffsetOf(aLine, aColumn);
  // The last start tag that begins at or before the place.
  const auto after =
      std::upper_bound(FTags.begin(), FTags.end(), offset,
                       [](std::size_t aAt, const TTag& aTag) { return aAt < aTag.Start; });
  if (after == FTags.begin()) {
    return std::nullopt;
  }
  const TTag& tag = *(after - 1);
  TCopyPlace place;
  place.PageId = tag.Id;
  place.InStartTag = offset < tag.End;
  const std::size_t anchor = place.InStartTag ? tag.Start : tag.End - 1;
  place.LineOffset = aLine - LineOf(anchor);
  return place;
}

int SourceLineOf(const TCopyPlace& aPlace, int aTagFirstLine, int aTagLastLine) {
  return (aPlace.InStartTag ? aTagFirstLine : aTagLastLine) + aPlace.LineOffset;
}

}  // namespace tesselo
