#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tesselo {

// How a caption matched the search text, best first.
enum class TMenuMatchKind {
  mmPiece,     // the search text in one piece anywhere in the caption
  mmWords,     // every word of the search somewhere in the caption, in any order
  mmInitials,  // the search's characters as the first characters of words of the caption
};

struct TMenuMatch {
  TMenuMatchKind Kind;
  // The caption as menu markup with the matched parts in "<b>" and "</b>" (the caption's own
  // "<", ">", "&" and '"' escaped).
  std::string Highlighted;
};

// The searchable menu's match rule, ignoring case, tried in this order:
// - the search text in one piece anywhere in the caption; its first occurrence counts;
// - the words of the search (split at spaces) each somewhere in the caption, in a place of its
//   own and in any order ("file close" finds "Close File/Tab");
// - the search's letters and digits, spaces left out, as the initials of words of the caption in
//   their order, where a word is a run of letters and digits ("tww" finds "Toggle Word Wrap").
// An empty search matches every caption unmarked. Nothing when the caption does not match.
std::optional<TMenuMatch> MatchMenuCaption(std::string_view aCaption, std::string_view aSearch);

// The markup of MatchMenuCaption, or nothing.
std::optional<std::string> HighlightCaptionMatch(std::string_view aCaption,
                                                 std::string_view aSearch);

struct TMenuSearchHit {
  std::size_t Index;        // into the searched captions
  std::string Highlighted;  // as MatchMenuCaption marks it
};

// The captions that match: first those of aRecent (indices into aCaptions, most recent first)
// in that order, then the others by how they matched, in list order within each kind.
std::vector<TMenuSearchHit> SearchMenuCaptions(std::span<const std::string> aCaptions,
                                               std::string_view aSearch,
                                               std::span<const std::size_t> aRecent = {});

}  // namespace tesselo
