// The HTML parser reads every edit of every open page. Any bytes must parse; the pieces must
// tile the text exactly (positions in characters, bytes in step), and the page copy written
// without a node list must match the one written with it apart from the node ids.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/parsers/html_parser.h"
#include "core/parsers/utf8_chars.h"

namespace {

// The copy with the digits of every lumeid="..." value removed. An id the author had already
// written keeps the author's spelling of the name ("Lumeid"), so the name is matched in any case.
std::string WithoutIds(const std::string& aCopy) {
  static constexpr std::string_view kAttr = "lumeid=\"";
  std::string lower(aCopy);
  for (char& c : lower) {
    c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  std::string out;
  std::size_t pos = 0;
  for (std::size_t hit = lower.find(kAttr); hit != std::string::npos;
       hit = lower.find(kAttr, pos)) {
    out.append(aCopy, pos, hit + kAttr.size() - pos);
    pos = hit + kAttr.size();
    while (pos < aCopy.size() && aCopy[pos] >= '0' && aCopy[pos] <= '9') {
      ++pos;
    }
  }
  return out.append(aCopy, pos, std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tesselo;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TNuHtmlNodeList nodes;
  std::string copy;
  if (!TMyHtmlParser::ParseHtml("fuzz.html", text, copy, {.NodeList = &nodes})) {
    std::abort();
  }
  std::int32_t nextPos = 1;
  std::size_t nextByte = 0;
  for (int i = 0; i < nodes.Count(); ++i) {
    const TNuHtmlNode* n = nodes.Nodes(i);
    const std::size_t byteEnd = i + 1 < nodes.Count() ? nodes.Nodes(i + 1)->ByteStart() : size;
    if (n->PosStart() != nextPos || n->ByteStart() != nextByte || byteEnd <= n->ByteStart() ||
        n->PosEnd() - n->PosStart() !=
            Utf8CountChars(text.data() + n->ByteStart(), text.data() + byteEnd) ||
        (n->IsHtmlTag() &&
         n->Tag().Source != text.substr(n->ByteStart(), byteEnd - n->ByteStart()))) {
      std::abort();
    }
    nextPos = n->PosEnd();
    nextByte = byteEnd;
    (void)n->GetFriendlyTagName();
    (void)n->IsVisibleHtmlTag();
  }
  if (nextByte != size) {
    std::abort();
  }
  std::string copyOnly;
  TMyHtmlParser::ParseHtml("fuzz.html", text, copyOnly);
  if (WithoutIds(copyOnly) != WithoutIds(copy)) {
    std::abort();
  }
  (void)nodes.GetHtmlStartTagSnippet(text, static_cast<std::int32_t>(size / 2), true);
  return 0;
}
