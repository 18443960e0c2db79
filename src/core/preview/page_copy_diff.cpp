#include "core/preview/page_copy_diff.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "core/common/white_space.h"
#include "core/parsers/html_node.h"

namespace tesselo {
namespace {

constexpr std::string_view kIdAttr = "lumeid=\"";
constexpr std::size_t kNpos = std::string_view::npos;

bool IsAsciiAlpha(char aChar) {
  const char lower = static_cast<char>(aChar | 0x20);
  return lower >= 'a' && lower <= 'z';
}
char AsciiLower(char aChar) {
  return aChar >= 'A' && aChar <= 'Z' ? static_cast<char>(aChar + ('a' - 'A')) : aChar;
}

template <std::size_t N>
bool IsOneOf(std::string_view aName, const std::array<std::string_view, N>& aNames) {
  return std::find(aNames.begin(), aNames.end(), aName) != aNames.end();
}

// The copy is read here as a browser tokenizes it (quoted attribute values, raw text up to the
// matching end tag), not with the parser's piece scanner: that one follows the editor's piece
// model (PHP, ASP, custom tags), decodes text and counts characters, none of which this
// comparison needs on every keystroke.

// Inline elements whose content the browser builds the same in any context, as long as they are
// balanced: no element here closes another or is moved elsewhere. Links are left out, since a
// link inside a link closes the outer one.
constexpr std::array<std::string_view, 34> kPlainInline = {
    "abbr", "b",   "bdi",  "bdo",  "big",  "br",    "cite", "code",   "data",
    "del",  "dfn", "em",   "font", "i",    "img",   "ins",  "kbd",    "label",
    "mark", "q",   "ruby", "s",    "samp", "small", "span", "strike", "strong",
    "sub",  "sup", "time", "tt",   "u",    "var",   "wbr"};
constexpr std::array<std::string_view, 3> kVoidInline = {"br", "img", "wbr"};

// Elements whose content the browser reads as text up to their end tag.
constexpr std::array<std::string_view, 10> kRawText = {
    "script", "style",   "textarea", "title",    "xmp",
    "iframe", "noembed", "noframes", "noscript", "plaintext"};
// Of those, the ones whose content can be replaced as it is.
constexpr std::array<std::string_view, 2> kReplaceableRawText = {"style", "title"};

// Elements whose content is built by rules of their own (tables move text out, a select drops
// markup, foreign content, a leading newline dropped only at load): never replaced.
constexpr std::array<std::string_view, 19> kNotReplaceable = {
    "html", "head",   "table",  "colgroup", "thead",    "tbody",    "tfoot",
    "tr",   "select", "option", "optgroup", "datalist", "frameset", "template",
    "svg",  "math",   "pre",    "listing",  "textarea"};

struct TIdMark {
  std::size_t ValueStart = 0;  // the first digit
  std::size_t ValueEnd = 0;    // the closing quote
  std::int64_t Id = 0;
};

std::vector<TIdMark> FindIdMarks(std::string_view aText) {
  std::vector<TIdMark> marks;
  std::size_t at = 0;
  while ((at = aText.find(kIdAttr, at)) != kNpos) {
    const std::size_t start = at + kIdAttr.size();
    const bool isAttribute = at > 0 && IsHtmlWhiteSpace(aText[at - 1]);
    at = start;
    std::size_t end = start;
    std::int64_t id = 0;
    while (end < aText.size() && end - start < 18 && aText[end] >= '0' && aText[end] <= '9') {
      id = id * 10 + (aText[end] - '0');
      ++end;
    }
    if (!isAttribute || end == start || end >= aText.size() || aText[end] != '"') {
      continue;
    }
    marks.push_back({start, end, id});
    at = end;
  }
  return marks;
}

// Segment aIndex of a copy cut at its id values: the text between two ids.
std::pair<std::size_t, std::size_t> Segment(std::string_view aText,
                                            const std::vector<TIdMark>& aMarks,
                                            std::size_t aIndex) {
  const std::size_t begin = aIndex == 0 ? 0 : aMarks[aIndex - 1].ValueEnd;
  const std::size_t end = aIndex == aMarks.size() ? aText.size() : aMarks[aIndex].ValueStart;
  return {begin, end};
}

std::string_view Slice(std::string_view aText, std::pair<std::size_t, std::size_t> aRange) {
  return aText.substr(aRange.first, aRange.second - aRange.first);
}

// The lower-case tag name starting at aAt.
std::string ReadName(std::string_view aText, std::size_t aAt) {
  std::string name;
  while (aAt < aText.size() && !IsHtmlWhiteSpace(aText[aAt]) && aText[aAt] != '/' &&
         aText[aAt] != '>') {
    name += AsciiLower(aText[aAt++]);
  }
  return name;
}

// Just past the '>' of the tag that starts at aAt ('<'), honouring quoted attribute values;
// kNpos when the tag does not end.
std::size_t TagEnd(std::string_view aText, std::size_t aAt) {
  std::size_t at = aAt + 1;
  while (at < aText.size()) {
    const char c = aText[at];
    if (c == '>') {
      return at + 1;
    }
    ++at;
    if (c == '=') {
      while (at < aText.size() && IsHtmlWhiteSpace(aText[at])) {
        ++at;
      }
      if (at < aText.size() && (aText[at] == '"' || aText[at] == '\'')) {
        const std::size_t close = aText.find(aText[at], at + 1);
        if (close == kNpos) {
          return kNpos;
        }
        at = close + 1;
      }
    }
  }
  return kNpos;
}

// Where the end tag of raw-text element aName starts, searching from aFrom; kNpos when none.
std::size_t RawTextEnd(std::string_view aText, std::size_t aFrom, std::string_view aName) {
  for (std::size_t at = aText.find("</", aFrom); at != kNpos; at = aText.find("</", at + 2)) {
    const std::size_t after = at + 2 + aName.size();
    if (after > aText.size()) {
      return kNpos;
    }
    bool same = true;
    for (std::size_t i = 0; i < aName.size() && same; ++i) {
      same = AsciiLower(aText[at + 2 + i]) == aName[i];
    }
    if (same && (after == aText.size() || IsHtmlWhiteSpace(aText[after]) || aText[after] == '/' ||
                 aText[after] == '>')) {
      return at;
    }
  }
  return kNpos;
}

// The browser's formatting elements: one left open when an end tag closes the element around it
// (or a block starts) is opened again, as a copy, in the content that follows.
constexpr std::array<std::string_view, 14> kFormatting = {
    "a",    "b", "big",   "code",   "em",     "font", "i",
    "nobr", "s", "small", "strike", "strong", "tt",   "u"};

struct TOpenElement {
  std::string Name;
  std::int64_t Mark = -1;        // index of its id among the copy's ids
  std::size_t ContentStart = 0;  // just past its start tag
};

// The elements open at aLimit, outermost first, as the start and end tags before it nest them.
// aFormattingCutShort is set when an end tag closed a formatting element it did not name: the
// browser then keeps that element in its list and opens a copy of it in later content.
std::vector<TOpenElement> OpenElementsAt(std::string_view aText, const std::vector<TIdMark>& aMarks,
                                         std::size_t aLimit, bool& aFormattingCutShort) {
  aFormattingCutShort = false;
  std::vector<TOpenElement> open;
  std::size_t mark = 0;
  std::size_t at = 0;
  while (at < aLimit) {
    const std::size_t lt = aText.find('<', at);
    if (lt == kNpos || lt >= aLimit) {
      break;
    }
    const char next = lt + 1 < aText.size() ? aText[lt + 1] : '\0';
    if (aText.substr(lt, 4) == "<!--") {
      const std::size_t close = aText.find("-->", lt + 4);
      if (close == kNpos || close + 3 > aLimit) {
        break;
      }
      at = close + 3;
    } else if (next == '!' || next == '?' ||
               (next == '/' && lt + 2 < aText.size() && !IsAsciiAlpha(aText[lt + 2]))) {
      const std::size_t close = aText.find('>', lt);
      if (close == kNpos || close + 1 > aLimit) {
        break;
      }
      at = close + 1;
    } else if (next == '/') {
      const std::string name = ReadName(aText, lt + 2);
      const std::size_t end = TagEnd(aText, lt);
      if (end == kNpos || end > aLimit) {
        break;
      }
      const auto match = std::find_if(open.rbegin(), open.rend(),
                                      [&name](const TOpenElement& e) { return e.Name == name; });
      if (match != open.rend()) {
        const auto first = std::next(match).base();
        aFormattingCutShort =
            aFormattingCutShort || std::any_of(std::next(first), open.end(), [](const auto& e) {
              return IsOneOf(e.Name, kFormatting);
            });
        open.erase(first, open.end());
      }
      at = end;
    } else if (IsAsciiAlpha(next)) {
      std::string name = ReadName(aText, lt + 1);
      const std::size_t end = TagEnd(aText, lt);
      if (end == kNpos || end > aLimit) {
        break;
      }
      while (mark < aMarks.size() && aMarks[mark].ValueStart < lt) {
        ++mark;
      }
      const std::int64_t ownMark = mark < aMarks.size() && aMarks[mark].ValueStart < end
                                       ? static_cast<std::int64_t>(mark)
                                       : -1;
      at = end;
      if (TNuHtmlNode::IsSelfClosingTag(name)) {
        continue;
      }
      if (IsOneOf(name, kRawText)) {
        const std::size_t close = RawTextEnd(aText, end, name);
        if (close == kNpos || close >= aLimit) {
          open.push_back({std::move(name), ownMark, end});
          break;
        }
        const std::size_t closeEnd = TagEnd(aText, close);
        at = closeEnd == kNpos ? aText.size() : closeEnd;
        continue;
      }
      open.push_back({std::move(name), ownMark, end});
    } else {
      at = lt + 1;
    }
  }
  return open;
}

// Where the content of element aName that starts at aFrom ends (the start of its end tag), when
// that content is plain inline markup; none otherwise.
std::optional<std::size_t> PlainContentEnd(std::string_view aText, std::size_t aFrom,
                                           std::string_view aName) {
  if (IsOneOf(aName, kReplaceableRawText)) {
    const std::size_t close = RawTextEnd(aText, aFrom, aName);
    return close == kNpos ? std::nullopt : std::optional<std::size_t>(close);
  }
  if (IsOneOf(aName, kRawText)) {
    return std::nullopt;
  }
  std::vector<std::string> open;
  std::size_t at = aFrom;
  while (true) {
    const std::size_t lt = aText.find('<', at);
    if (lt == kNpos || lt + 1 >= aText.size()) {
      return std::nullopt;
    }
    const char next = aText[lt + 1];
    if (aText.substr(lt, 4) == "<!--") {
      // "<!-->" and "<!--->" are whole comments to a browser; rare enough to reload for.
      const std::size_t close = aText.find("-->", lt + 4);
      if (close == kNpos || close < lt + 5) {
        return std::nullopt;
      }
      at = close + 3;
    } else if (next == '/') {
      if (lt + 2 >= aText.size() || !IsAsciiAlpha(aText[lt + 2])) {
        return std::nullopt;
      }
      const std::string name = ReadName(aText, lt + 2);
      const std::size_t end = TagEnd(aText, lt);
      if (end == kNpos) {
        return std::nullopt;
      }
      if (open.empty()) {
        return name == aName ? std::optional<std::size_t>(lt) : std::nullopt;
      }
      if (open.back() != name) {
        return std::nullopt;
      }
      open.pop_back();
      at = end;
    } else if (IsAsciiAlpha(next)) {
      std::string name = ReadName(aText, lt + 1);
      const std::size_t end = TagEnd(aText, lt);
      if (end == kNpos || !IsOneOf(name, kPlainInline)) {
        return std::nullopt;
      }
      at = end;
      if (IsOneOf(name, kVoidInline)) {
        continue;
      }
      if (aText[end - 2] == '/') {
        return std::nullopt;  // "<span/>" opens a span to a browser
      }
      open.push_back(std::move(name));
    } else if (next == '!' || next == '?') {
      return std::nullopt;
    } else {
      at = lt + 1;  // a "<" in text
    }
  }
}

std::size_t CommonPrefix(std::string_view aA, std::string_view aB) {
  const auto n = static_cast<std::ptrdiff_t>(std::min(aA.size(), aB.size()));
  return static_cast<std::size_t>(std::mismatch(aA.begin(), aA.begin() + n, aB.begin()).first -
                                  aA.begin());
}

std::size_t CommonSuffix(std::string_view aA, std::string_view aB) {
  const auto n = static_cast<std::ptrdiff_t>(std::min(aA.size(), aB.size()));
  return static_cast<std::size_t>(std::mismatch(aA.rbegin(), aA.rbegin() + n, aB.rbegin()).first -
                                  aA.rbegin());
}

}  // namespace

std::optional<TPageCopyPatch> DiffPageCopies(std::string_view aOld, std::string_view aNew) {
  const std::vector<TIdMark> oldMarks = FindIdMarks(aOld);
  const std::vector<TIdMark> newMarks = FindIdMarks(aNew);
  TPageCopyPatch patch;

  // The first segment that differs, from the front.
  std::size_t first = 0;
  while (true) {
    const auto oldSeg = Segment(aOld, oldMarks, first);
    const auto newSeg = Segment(aNew, newMarks, first);
    const bool oldLast = first == oldMarks.size();
    const bool newLast = first == newMarks.size();
    if (oldLast != newLast || Slice(aOld, oldSeg) != Slice(aNew, newSeg)) {
      break;
    }
    if (oldLast) {
      for (std::size_t i = 0; i < oldMarks.size(); ++i) {
        patch.KeptIds.emplace_back(oldMarks[i].Id, newMarks[i].Id);
      }
      return patch;  // the same text, numbered anew
    }
    ++first;
  }
  const auto oldFirst = Segment(aOld, oldMarks, first);
  const auto newFirst = Segment(aNew, newMarks, first);
  std::size_t prefix = CommonPrefix(Slice(aOld, oldFirst), Slice(aNew, newFirst));
  // A tag typed where another tag follows ("<p></p>" becoming "<p><i>x</i></p>") shares its "<"
  // or "</" with that tag: the stretch begins before them, so that it holds whole tags and ends
  // before the end tag it would otherwise cut.
  const std::string_view shared = Slice(aNew, newFirst).substr(0, prefix);
  if (shared.ends_with('<')) {
    prefix -= 1;
  } else if (shared.ends_with("</")) {
    prefix -= 2;
  }
  const std::size_t oldChangeStart = oldFirst.first + prefix;
  const std::size_t newChangeStart = newFirst.first + prefix;

  // The last segments that differ, from the back, never reaching before the change's start.
  std::size_t oldLast = oldMarks.size();
  std::size_t newLast = newMarks.size();
  while (oldLast > first && newLast > first &&
         Slice(aOld, Segment(aOld, oldMarks, oldLast)) ==
             Slice(aNew, Segment(aNew, newMarks, newLast))) {
    --oldLast;
    --newLast;
  }
  const auto oldTail = Segment(aOld, oldMarks, oldLast);
  const auto newTail = Segment(aNew, newMarks, newLast);
  std::size_t suffix = CommonSuffix(Slice(aOld, oldTail), Slice(aNew, newTail));
  suffix = std::min(suffix, oldTail.second - std::max(oldTail.first, oldChangeStart));
  suffix = std::min(suffix, newTail.second - std::max(newTail.first, newChangeStart));
  const std::size_t oldChangeEnd = oldTail.second - suffix;
  const std::size_t newChangeEnd = newTail.second - suffix;

  // The innermost element around the change whose old and new content are plain inline markup.
  bool formattingCutShort = false;
  const std::vector<TOpenElement> open =
      OpenElementsAt(aNew, newMarks, newChangeStart, formattingCutShort);
  // A formatting element the browser may open again inside later blocks: the new content would
  // be built without it. Rare enough to reload for.
  if (formattingCutShort) {
    return std::nullopt;
  }
  // Inside foreign content, a template or a select, markup is built by other rules.
  static constexpr std::array<std::string_view, 4> kOtherRules = {"svg", "math", "template",
                                                                  "select"};
  if (std::any_of(open.begin(), open.end(), [](const TOpenElement& aElement) {
        return IsOneOf(aElement.Name, kOtherRules);
      })) {
    return std::nullopt;
  }
  constexpr std::size_t kMaxLevels = 4;
  for (std::size_t level = 0; level < std::min(kMaxLevels, open.size()); ++level) {
    const std::size_t index = open.size() - 1 - level;
    const TOpenElement& element = open[index];
    // An unclosed formatting element around a block: a block start (a second "<p>", "<li>")
    // may close what lies between, and the browser then copies the formatting element into
    // the block. Only phrasing between the two is safe.
    const auto formatting = std::find_if(open.begin(), open.begin() + index, [](const auto& e) {
      return IsOneOf(e.Name, kFormatting);
    });
    if (formatting != open.begin() + index &&
        std::any_of(std::next(formatting), open.begin() + index + 1,
                    [](const auto& e) { return !IsOneOf(e.Name, kPlainInline); })) {
      return std::nullopt;
    }
    if (IsOneOf(element.Name, kNotReplaceable) || element.Mark < 0 ||
        static_cast<std::size_t>(element.Mark) >= first) {
      return std::nullopt;
    }
    const auto mark = static_cast<std::size_t>(element.Mark);
    const std::optional<std::size_t> newEnd =
        PlainContentEnd(aNew, element.ContentStart, element.Name);
    if (!newEnd || *newEnd < newChangeEnd) {
      continue;
    }
    // The start tag lies before the change, so it sits at the same distance from its id.
    const std::size_t oldContentStart =
        oldMarks[mark].ValueEnd + (element.ContentStart - newMarks[mark].ValueEnd);
    const std::optional<std::size_t> oldEnd = PlainContentEnd(aOld, oldContentStart, element.Name);
    if (!oldEnd || *oldEnd < oldChangeEnd) {
      continue;
    }
    patch.ContentChanged = true;
    patch.OldElementId = oldMarks[mark].Id;
    patch.ContentStart = element.ContentStart;
    patch.ContentEnd = *newEnd;
    patch.OldContentStart = oldContentStart;
    patch.OldContentEnd = *oldEnd;
    for (std::size_t i = 0; i < first && newMarks[i].ValueStart < element.ContentStart; ++i) {
      patch.KeptIds.emplace_back(oldMarks[i].Id, newMarks[i].Id);
    }
    for (std::size_t i = oldLast, j = newLast; i < oldMarks.size(); ++i, ++j) {
      if (newMarks[j].ValueStart >= *newEnd) {
        patch.KeptIds.emplace_back(oldMarks[i].Id, newMarks[j].Id);
      }
    }
    return patch;
  }
  return std::nullopt;
}

bool CopyMayRunScripts(std::string_view aCopy) {
  // Frames too: an iframe's srcdoc holds a page whose markup is escaped, scripts included.
  static constexpr std::array<std::string_view, 8> kScripted = {
      "script", "noscript", "template", "frameset", "object", "embed", "iframe", "frame"};
  auto isDelimiter = [&aCopy](std::size_t aAt) {
    return aAt == aCopy.size() || IsHtmlWhiteSpace(aCopy[aAt]) || aCopy[aAt] == '/' ||
           aCopy[aAt] == '>';
  };
  for (std::size_t at = aCopy.find('<'); at != kNpos; at = aCopy.find('<', at + 1)) {
    for (const std::string_view name : kScripted) {
      const std::size_t after = at + 1 + name.size();
      if (after > aCopy.size()) {
        continue;
      }
      bool same = true;
      for (std::size_t i = 0; i < name.size() && same; ++i) {
        same = AsciiLower(aCopy[at + 1 + i]) == name[i];
      }
      if (same && isDelimiter(after)) {
        return true;
      }
    }
  }
  // An event handler attribute: "on" and letters after a space, "/" or quote, then "=" after
  // optional spaces. Each spelling of "on" is looked for on its own, which is far quicker than
  // looking at every byte.
  for (const std::string_view on : {"on", "ON", "On", "oN"}) {
    for (std::size_t at = aCopy.find(on, 1); at != kNpos; at = aCopy.find(on, at + 2)) {
      const char before = aCopy[at - 1];
      if (!(IsHtmlWhiteSpace(before) || before == '/' || before == '"' || before == '\'') ||
          at + 2 >= aCopy.size() || !IsAsciiAlpha(aCopy[at + 2])) {
        continue;
      }
      std::size_t end = at + 2;
      while (end < aCopy.size() && IsAsciiAlpha(aCopy[end])) {
        ++end;
      }
      while (end < aCopy.size() && IsHtmlWhiteSpace(aCopy[end])) {
        ++end;
      }
      if (end < aCopy.size() && aCopy[end] == '=') {
        return true;
      }
    }
  }
  return false;
}

}  // namespace tesselo
