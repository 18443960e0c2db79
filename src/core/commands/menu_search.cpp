#include "core/commands/menu_search.h"

#include "core/common/string_utils.h"
#include "core/startpage/history_markup.h"

namespace tesselo {

std::optional<std::string> HighlightCaptionMatch(std::string_view aCaption,
                                                 std::string_view aSearch) {
  if (aSearch.empty()) {
    return EscapeHtmlText(aCaption);
  }
  // ASCII folding keeps byte positions, so the match is cut from the caption as written.
  const std::size_t at = AsciiLower(aCaption).find(AsciiLower(aSearch));
  if (at == std::string::npos) {
    return std::nullopt;
  }
  return EscapeHtmlText(aCaption.substr(0, at)) + "<b>" +
         EscapeHtmlText(aCaption.substr(at, aSearch.size())) + "</b>" +
         EscapeHtmlText(aCaption.substr(at + aSearch.size()));
}

std::vector<TMenuSearchHit> SearchMenuCaptions(std::span<const std::string> aCaptions,
                                               std::string_view aSearch) {
  std::vector<TMenuSearchHit> hits;
  for (std::size_t i = 0; i < aCaptions.size(); ++i) {
    if (std::optional<std::string> markup = HighlightCaptionMatch(aCaptions[i], aSearch)) {
      hits.push_back({i, std::move(*markup)});
    }
  }
  return hits;
}

}  // namespace tesselo
