/*
 * Finds and replaces matches of a compiled pattern, one line at a time, where LF, CRLF and a lone
 * CR each end a line. SearchTextLines lists each matching line with its 1-based number and match
 * offsets. For plain-text patterns it first scans the whole text in slices to find candidate
 * lines. ReplacementEdits collects byte ranges with their replacement text, and ApplyTextEdits
 * splices them in, with ReplaceInText joining the two. FindNextInText and FindPreviousInText take
 * 1-based character positions and return the nearest match as offsets into the whole text, or a
 * default TNuOffset when there is none. Every step goes through one TSearchMatcher, so its
 * deadline is checked on each Find.
 */
#include "core/search/text_search.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace tesselo {
namespace {

// Line breaks in [aFrom, aTo): LF, CRLF and a lone CR each count once.
std::int64_t CountLineBreaks(std::string_view aText, std::size_t aFrom, std::size_t aTo) {
  const char* base = aText.data();
  // All LFs are counted first, then each CR not followed by LF is added. For example, "a\r\nb\rc"
  // gives 1 + 1 = 2.
  auto n = static_cast<std::int64_t>(std::count(base + aFrom, base + aTo, '\n'));
  for (std::size_t pos = aFrom; pos < aTo;) {
    const auto* cr = static_cast<const char*>(std::memchr(base + pos, '\r', aTo - pos));
    if (cr == nullptr) {
      break;
    }
    const auto at = static_cast<std::size_t>(cr - base);
    n += at + 1 >= aText.size() || aText[at + 1] != '\n';
    pos = at + 1;
  }
  return n;
}

// Stops just after the previous LF or CR, never below aFloor.
std::size_t LineStartBefore(std::string_view aText, std::size_t aPos, std::size_t aFloor) {
  while (aPos > aFloor && aText[aPos - 1] != '\n' && aText[aPos - 1] != '\r') {
    --aPos;
  }
  return aPos;
}

// The plain-text path: the pattern cannot cross a line break, so one scan of the whole text
// finds the candidate lines (PCRE2's JIT looks for the literal at memory speed) and only those
// lines are matched one by one. The text goes in slices that end at line breaks so that a stop
// request is seen between slices even in a huge file without a match.
std::vector<TNuMatchLine> SearchPlainText(TSearchMatcher& aMatcher, std::string_view aText,
                                          const std::stop_token& aStop) {
  constexpr std::size_t kSlice = std::size_t{4} * 1024 * 1024;
  std::vector<TNuMatchLine> lines;
  std::int64_t lineNo = 1;
  std::size_t countedTo = 0;
  std::size_t sliceStart = 0;
  while (sliceStart < aText.size()) {
    if (aStop.stop_requested()) {
      return lines;
    }
    std::size_t sliceEnd = aText.size();
    if (aText.size() - sliceStart > kSlice) {
      // The slice is stretched to the end of the line under its limit, so no line is split between
      // slices. Next can be size + 1 at the end of the text, hence the min.
      sliceEnd = NextLineSpan(aText, sliceStart + kSlice).Next;
      sliceEnd = std::min(sliceEnd, aText.size());
    }
    // The slice starts at 0, not at sliceStart, so Find returns text offsets and look-behind
    // checks such as \b see the bytes before pos.
    const std::string_view slice = aText.substr(0, sliceEnd);
    std::size_t pos = sliceStart;
    while (pos < sliceEnd) {
      const auto match = aMatcher.Find(slice, pos);
      if (!match) {
        break;
      }
      // pos is always a line start (0 or a span's Next), so the backward walk never crosses into
      // an earlier line.
      const std::size_t lineStart = LineStartBefore(aText, match->first, pos);
      const TLineSpan span = NextLineSpan(aText, lineStart);
      // Counting only from countedTo means each byte is counted once over the whole scan.
      lineNo += CountLineBreaks(aText, countedTo, lineStart);
      countedTo = lineStart;
      const std::string_view line = aText.substr(lineStart, span.End - lineStart);
      std::vector<TNuOffset> offsets = aMatcher.MatchLine(line);
      if (!offsets.empty()) {
        lines.push_back({std::string(line), lineNo, std::move(offsets)});
      }
      // Jumping to the next line lists a line once, however many matches it has.
      pos = span.Next;
    }
    sliceStart = sliceEnd;
  }
  return lines;
}

}  // namespace

std::vector<TNuMatchLine> SearchTextLines(TSearchMatcher& aMatcher, std::string_view aText,
                                          const std::stop_token& aStop) {
  if (aMatcher.Pattern().IsPlainText()) {
    return SearchPlainText(aMatcher, aText, aStop);
  }
  std::vector<TNuMatchLine> lines;
  std::int64_t lineNo = 1;
  for (std::size_t start = 0; start <= aText.size(); ++lineNo) {
    if (aStop.stop_requested()) {
      break;
    }
    const TLineSpan span = NextLineSpan(aText, start);
    const std::string_view line = aText.substr(start, span.End - start);
    std::vector<TNuOffset> offsets = aMatcher.MatchLine(line);
    if (!offsets.empty()) {
      lines.push_back({std::string(line), lineNo, std::move(offsets)});
    }
    start = span.Next;
  }
  return lines;
}

std::vector<TTextEdit> ReplacementEdits(TSearchMatcher& aMatcher, std::string_view aText,
                                        std::int64_t aOnlyLineNo) {
  std::vector<TTextEdit> edits;
  std::int64_t lineNo = 1;
  for (std::size_t start = 0; start <= aText.size(); ++lineNo) {
    const TLineSpan span = NextLineSpan(aText, start);
    // With aOnlyLineNo 0 every line is edited. Otherwise only that line is, and the loop stops
    // once past it.
    if (aOnlyLineNo != 0 && lineNo > aOnlyLineNo) {
      break;
    }
    if (aOnlyLineNo == 0 || aOnlyLineNo == lineNo) {
      const std::string_view line = aText.substr(start, span.End - start);
      // Matches as MatchLine finds them, so that what is replaced is what the results list.
      std::size_t pos = 0;
      bool notEmptyAtStart = false;
      while (pos <= line.size()) {
        const auto match = aMatcher.Find(line, pos, notEmptyAtStart);
        if (!match) {
          break;
        }
        const auto [begin, end] = *match;
        // ReplacementOfLastMatch reads the match data of the Find just made on the same line, so
        // it must come before the next Find.
        edits.push_back({start + begin, start + end, aMatcher.ReplacementOfLastMatch(line)});
        // This mirrors MatchLine. For example, "x*" on "ab" gives empty matches at 0, 1 and 2, and
        // the loop then stops.
        notEmptyAtStart = end == begin;
        pos = end;
        if (notEmptyAtStart && pos >= line.size()) {
          break;
        }
      }
    }
    start = span.Next;
  }
  return edits;
}

// The edits must be sorted by Start and must not overlap, as ReplacementEdits makes them. For
// example, "foo bar" with {0, 3, "baz"} gives "baz bar".
std::string ApplyTextEdits(std::string_view aText, const std::vector<TTextEdit>& aEdits) {
  std::string out;
  out.reserve(aText.size() + aText.size() / 8);
  std::size_t copied = 0;
  for (const TTextEdit& edit : aEdits) {
    out.append(aText.substr(copied, edit.Start - copied));
    out.append(edit.Text);
    copied = edit.End;
  }
  out.append(aText.substr(copied));
  return out;
}

std::string ReplaceInText(TSearchMatcher& aMatcher, std::string_view aText, std::size_t& aCount,
                          std::int64_t aOnlyLineNo) {
  const std::vector<TTextEdit> edits = ReplacementEdits(aMatcher, aText, aOnlyLineNo);
  // Empty matches count as replacements too.
  aCount = edits.size();
  return ApplyTextEdits(aText, edits);
}

namespace {

// A 1-based character index as a byte position.
std::size_t BytePosOfChar(std::string_view aText, std::int64_t aCharIndex) {
  std::size_t pos = 0;
  // Each step skips a lead byte and its 10xxxxxx continuation bytes. Index 1 gives 0, an index
  // past the end gives the size, and "éx" with index 2 gives 2.
  for (std::int64_t chars = 1; chars < aCharIndex && pos < aText.size(); ++chars) {
    ++pos;
    while (pos < aText.size() && (static_cast<unsigned char>(aText[pos]) & 0xC0) == 0x80) {
      ++pos;
    }
  }
  return pos;
}

// Positions are counted from the start of the whole text, not of the line, unlike in MatchLine.
TNuOffset OffsetInText(std::string_view aText, std::size_t aBegin, std::size_t aEnd) {
  TNuOffset offset;
  offset.CharPos = static_cast<std::int64_t>(CountCodePoints(aText.substr(0, aBegin))) + 1;
  offset.CharLen = static_cast<std::int64_t>(CountCodePoints(aText.substr(aBegin, aEnd - aBegin)));
  offset.BytePos = static_cast<std::int64_t>(aBegin) + 1;
  offset.ByteLen = static_cast<std::int64_t>(aEnd - aBegin);
  return offset;
}

}  // namespace

TNuOffset FindNextInText(TSearchMatcher& aMatcher, std::string_view aText,
                         std::int64_t aFindStart) {
  const std::size_t pos = BytePosOfChar(aText, aFindStart);
  // Lines are matched one at a time, as the search lists them.
  std::size_t lineStart = LineStartBefore(aText, pos, 0);
  bool first = true;
  while (lineStart <= aText.size()) {
    const TLineSpan span = NextLineSpan(aText, lineStart);
    const std::string_view line = aText.substr(lineStart, span.End - lineStart);
    const std::size_t from = first ? pos - lineStart : 0;
    // On the caret's line, an empty match exactly at pos is refused so that find-next moves on.
    // Later lines are searched from 0.
    const auto match = aMatcher.Find(line, from, first);
    first = false;
    if (match) {
      return OffsetInText(aText, lineStart + match->first, lineStart + match->second);
    }
    lineStart = span.Next;
  }
  return {};
}

TNuOffset FindPreviousInText(TSearchMatcher& aMatcher, std::string_view aText,
                             std::int64_t aBefore) {
  const std::size_t pos = BytePosOfChar(aText, aBefore);
  std::size_t lineStart = LineStartBefore(aText, pos, 0);
  for (bool first = true;; first = false) {
    const std::string_view line =
        aText.substr(lineStart, NextLineSpan(aText, lineStart).End - lineStart);
    // The line's last match (before pos on the first line), found as find-next steps.
    std::optional<std::pair<std::size_t, std::size_t>> last;
    std::size_t from = 0;
    bool notEmptyAtStart = false;
    while (from <= line.size()) {
      const auto match = aMatcher.Find(line, from, notEmptyAtStart);
      // On the caret's line, only matches that start before pos count.
      if (!match || (first && lineStart + match->first >= pos)) {
        break;
      }
      last = match;
      notEmptyAtStart = match->second == match->first;
      from = match->second;
      if (notEmptyAtStart && from >= line.size()) {
        break;
      }
    }
    if (last) {
      return OffsetInText(aText, lineStart + last->first, lineStart + last->second);
    }
    if (lineStart == 0) {
      return {};
    }
    // Back over the line break before this line (CRLF is one).
    std::size_t end = lineStart - 1;
    if (aText[end] == '\n' && end > 0 && aText[end - 1] == '\r') {
      --end;
    }
    lineStart = LineStartBefore(aText, end, 0);
  }
}

}  // namespace tesselo
