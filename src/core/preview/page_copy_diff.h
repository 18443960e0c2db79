#pragma once

// How a newly written page copy differs from the one the preview shows, so that an edit can reach
// the page as new content for one element instead of a reload.
//
// Every parse numbers the elements afresh, so two copies of the same text differ in all their
// lumeid values; those are compared as placeholders. What remains is one changed stretch. The
// element replaced is the innermost one around that stretch whose old and new content are plain
// inline markup: text, comments and balanced phrasing elements. Such content is built the same
// way whether the browser parses the whole page or only that element's content, and it cannot
// change how the browser builds anything outside the element, so the page after the replacement
// is the page a reload would show. Anything else (blocks, tables, links, unbalanced tags, foreign
// content, the element's own start tag) finds no element, and the page is reloaded.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tesselo {

struct TPageCopyPatch {
  // False when the copies differ in their element ids only: nothing in the page changes.
  bool ContentChanged = false;
  // The element whose content is replaced, by its id in the old copy.
  std::int64_t OldElementId = -1;
  // Its new content: bytes [ContentStart, ContentEnd) of the new copy.
  std::size_t ContentStart = 0;
  std::size_t ContentEnd = 0;
  // The content it replaces: bytes [OldContentStart, OldContentEnd) of the old copy.
  std::size_t OldContentStart = 0;
  std::size_t OldContentEnd = 0;
  // (old id, new id) of every element that stays in the page, i.e. outside the new content.
  std::vector<std::pair<std::int64_t, std::int64_t>> KeptIds;
};

// The replacement that turns the page of aOld into the page of aNew, or none when it takes a
// reload.
std::optional<TPageCopyPatch> DiffPageCopies(std::string_view aOld, std::string_view aNew);

// Whether the copy holds anything that runs or builds content when the page loads: script,
// noscript, template, frameset, object, embed, iframe or frame elements (an iframe's srcdoc
// hides its scripts behind escapes), or event handler attributes. Such a
// page must be reloaded to show an edit. A false alarm only costs a reload.
bool CopyMayRunScripts(std::string_view aCopy);

}  // namespace tesselo
