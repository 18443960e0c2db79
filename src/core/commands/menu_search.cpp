/*
 * Matches a search text against menu captions and returns each matching caption as HTML markup
 * with the matched parts in bold. MatchMenuCaption folds both texts with ASCII lower-casing and
 * tries three tests in order: one contiguous piece, then separate words, then word initials. The
 * byte ranges from the first test that succeeds go to Markup, which cuts them from the caption as
 * written. SearchMenuCaptions runs this over every caption. It orders the hits by one rank number:
 * the place in the recent list, or else the recent list's size plus the match kind.
 */
#include "core/commands/menu_search.h"

#include <algorithm>
#include <utility>

#include "core/common/string_utils.h"
#include "core/startpage/history_markup.h"

namespace tesselo {

namespace {

using TRange = std::pair<std::size_t, std::size_t>;  // start and end of a matched part

// Only ASCII letters, ASCII digits and bytes from 0x80 up count as word characters; spaces and
// punctuation separate words, so in "Close File/Tab" the 'T' after '/' starts a word.
bool IsWordChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Bytes of UTF-8 sequences count as letters, so a word never starts inside a character.
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || u >= 0x80;
}

// The caption with the ranges (sorted, apart) in bold.
std::string Markup(std::string_view aCaption, const std::vector<TRange>& aRanges) {
  // Escapes the gap before each range and the range itself separately, so the tags are never
  // escaped. The ranges must be ascending and apart, or start - at wraps around. Example: "Save
  // As" with {5,7} gives "Save <b>As</b>".
  std::string out;
  std::size_t at = 0;
  for (const auto& [start, end] : aRanges) {
    out += EscapeHtmlText(aCaption.substr(at, start - at));
    out += "<b>";
    out += EscapeHtmlText(aCaption.substr(start, end - start));
    out += "</b>";
    at = end;
  }
  out += EscapeHtmlText(aCaption.substr(at));
  return out;
}

// Ranges are half-open, so ranges that only touch, such as {0,3} and {3,5}, do not overlap.
bool Overlaps(const std::vector<TRange>& aRanges, TRange aRange) {
  return std::any_of(aRanges.begin(), aRanges.end(), [&](const TRange& r) {
    return aRange.first < r.second && r.first < aRange.second;
  });
}

// Only ' ' separates words; leading, trailing and repeated spaces are skipped. "  file  close "
// gives "file" and "close", and an all-space search gives no words.
std::vector<std::string> SplitWords(std::string_view aLowerSearch) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < aLowerSearch.size()) {
    while (i < aLowerSearch.size() && aLowerSearch[i] == ' ') {
      ++i;
    }
    const std::size_t start = i;
    while (i < aLowerSearch.size() && aLowerSearch[i] != ' ') {
      ++i;
    }
    if (i > start) {
      words.emplace_back(aLowerSearch.substr(start, i - start));
    }
  }
  return words;
}

// Each word in a place of its own; a longer word is placed first, so that "a file" does not
// give "a" the "a" the other word needs less.
std::optional<std::vector<TRange>> MatchWords(const std::string& aLowerCaption,
                                              std::vector<std::string> aWords) {
  // With fewer than two words there is nothing beyond the piece test already tried; an all-space
  // search gives zero words and ends here too.
  if (aWords.size() < 2) {
    return std::nullopt;  // one word is a piece
  }
  // Longest first; words of equal length keep the order they were typed in.
  std::stable_sort(aWords.begin(), aWords.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  std::vector<TRange> ranges;
  for (const std::string& word : aWords) {
    // Each word takes its first occurrence that overlaps no range claimed so far, searching again
    // one byte further on. For "file close" in "close file/tab", "close" goes first and takes
    // 0..5, then "file" takes 6..10.
    std::size_t at = aLowerCaption.find(word);
    while (at != std::string::npos && Overlaps(ranges, {at, at + word.size()})) {
      at = aLowerCaption.find(word, at + 1);
    }
    // One word without a free occurrence fails the whole test.
    if (at == std::string::npos) {
      return std::nullopt;
    }
    ranges.emplace_back(at, at + word.size());
  }
  // The ranges were found in word-length order, but Markup needs them ascending.
  std::sort(ranges.begin(), ranges.end());
  return ranges;
}

std::optional<std::vector<TRange>> MatchInitials(const std::string& aLowerCaption,
                                                 std::string_view aLowerSearch) {
  // Only spaces are dropped; every other byte of the search must match the first byte of a word.
  std::string letters;
  for (char c : aLowerSearch) {
    if (c != ' ') {
      letters += c;
    }
  }
  std::vector<TRange> ranges;
  std::size_t next = 0;
  // Greedy: each word start is compared with the next needed letter and taken at once. "tww" on
  // "toggle word wrap" gives {0,1}, {7,8} and {12,13}. The loop stops early once every letter is
  // placed.
  for (std::size_t i = 0; i < aLowerCaption.size() && next < letters.size(); ++i) {
    const bool wordStart =
        IsWordChar(aLowerCaption[i]) && (i == 0 || !IsWordChar(aLowerCaption[i - 1]));
    if (wordStart && aLowerCaption[i] == letters[next]) {
      ranges.emplace_back(i, i + 1);
      ++next;
    }
  }
  // An all-space search leaves no letters and is rejected here. The test also fails when some
  // letter found no later word start.
  if (letters.empty() || next < letters.size()) {
    return std::nullopt;
  }
  return ranges;
}

}  // namespace

std::optional<TMenuMatch> MatchMenuCaption(std::string_view aCaption, std::string_view aSearch) {
  if (aSearch.empty()) {
    return TMenuMatch{TMenuMatchKind::mmPiece, EscapeHtmlText(aCaption)};
  }
  // ASCII folding keeps byte positions, so the matched parts are cut from the caption as written.
  const std::string caption = AsciiLower(aCaption);
  const std::string search = AsciiLower(aSearch);
  // Only the first occurrence is marked.
  if (const std::size_t at = caption.find(search); at != std::string::npos) {
    return TMenuMatch{TMenuMatchKind::mmPiece, Markup(aCaption, {{at, at + search.size()}})};
  }
  // SplitWords gets the folded search, so the words are already lower-case, like the folded
  // caption.
  if (auto ranges = MatchWords(caption, SplitWords(search))) {
    return TMenuMatch{TMenuMatchKind::mmWords, Markup(aCaption, *ranges)};
  }
  if (auto ranges = MatchInitials(caption, search)) {
    return TMenuMatch{TMenuMatchKind::mmInitials, Markup(aCaption, *ranges)};
  }
  return std::nullopt;
}

std::optional<std::string> HighlightCaptionMatch(std::string_view aCaption,
                                                 std::string_view aSearch) {
  std::optional<TMenuMatch> match = MatchMenuCaption(aCaption, aSearch);
  if (!match) {
    return std::nullopt;
  }
  return std::move(match->Highlighted);
}

std::vector<TMenuSearchHit> SearchMenuCaptions(std::span<const std::string> aCaptions,
                                               std::string_view aSearch,
                                               std::span<const std::size_t> aRecent) {
  struct TRanked {
    std::size_t Rank;  // the place among the recent commands, then after them by kind
    TMenuSearchHit Hit;
  };
  std::vector<TRanked> ranked;
  // Captions are taken in list order, which the stable sort below keeps among equal ranks.
  for (std::size_t i = 0; i < aCaptions.size(); ++i) {
    std::optional<TMenuMatch> match = MatchMenuCaption(aCaptions[i], aSearch);
    if (!match) {
      continue;
    }
    // A recent caption ranks by its first place in aRecent (0 for the most recent). Any other
    // caption ranks after all recent places: with two recent entries, a piece match ranks 2, a
    // word match 3 and an initials match 4. Indices in aRecent that match nothing add no hit.
    const auto recent = std::find(aRecent.begin(), aRecent.end(), i);
    const std::size_t rank = recent != aRecent.end()
                                 ? static_cast<std::size_t>(recent - aRecent.begin())
                                 : aRecent.size() + static_cast<std::size_t>(match->Kind);
    ranked.push_back({rank, {i, std::move(match->Highlighted)}});
  }
  // Stable, so hits of equal rank keep caption order.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const TRanked& a, const TRanked& b) { return a.Rank < b.Rank; });
  std::vector<TMenuSearchHit> hits;
  hits.reserve(ranked.size());
  for (TRanked& r : ranked) {
    hits.push_back(std::move(r.Hit));
  }
  return hits;
}

}  // namespace tesselo
