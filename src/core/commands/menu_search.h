#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tesselo {

// The searchable menu's match rule: the search text is found anywhere in the caption, ignoring
// case; only its first occurrence counts. The answer is the caption as menu markup with that
// occurrence in "<b>" and "</b>" (the caption's own "<", ">", "&" and '"' escaped); an empty search
// matches every caption unmarked. Nothing when the caption does not match.
std::optional<std::string> HighlightCaptionMatch(std::string_view aCaption,
                                                 std::string_view aSearch);

struct TMenuSearchHit {
  std::size_t Index;        // into the searched captions
  std::string Highlighted;  // as HighlightCaptionMatch answers it
};

// The captions that match, in their order.
std::vector<TMenuSearchHit> SearchMenuCaptions(std::span<const std::string> aCaptions,
                                               std::string_view aSearch);

}  // namespace tesselo
