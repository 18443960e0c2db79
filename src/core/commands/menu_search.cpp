#include "core/commands/menu_search.h"

#include "core/common/string_utils.h"

namespace tesselo {

namespace {

void AppendEscaped(std::string& aOut, std::string_view aText) {
  for (const char c : aText) {
    switch (c) {
      case '<':
        aOut += "&lt;";
        break;
      case '>':
        aOut += "&gt;";
        break;
      case '&':
        aOut += "&amp;";
        break;
      default:
        aOut += c;
    }
  }
}

}  // namespace

std::optional<std::string> HighlightCaptionMatch(std::string_view aCaption,
                                                 std::string_view aSearch) {
  std::string markup;
  markup.reserve(aCaption.size() + 8);
  if (aSearch.empty()) {
    AppendEscaped(markup, aCaption);
    return markup;
  }
  // ASCII folding keeps byte positions, so the match is cut from the caption as written.
  const std::size_t at = AsciiLower(aCaption).find(AsciiLower(aSearch));
  if (at == std::string::npos) {
    return std::nullopt;
  }
  AppendEscaped(markup, aCaption.substr(0, at));
  markup += "<b>";
  AppendEscaped(markup, aCaption.substr(at, aSearch.size()));
  markup += "</b>";
  AppendEscaped(markup, aCaption.substr(at + aSearch.size()));
  return markup;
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
