#include "core/parsers/html_node.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <initializer_list>

#include "core/common/string_utils.h"
#include "core/parsers/utf8_chars.h"

namespace tesselo {

namespace {

std::atomic<std::int64_t> gNextUid{0};

bool IsWhiteSpaceOnlyAround(std::string_view aText, std::string_view aCore) {
  const auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  std::size_t start = 0;
  std::size_t end = aText.size();
  while (start < end && isSpace(aText[start])) {
    ++start;
  }
  while (end > start && isSpace(aText[end - 1])) {
    --end;
  }
  return aText.substr(start, end - start) == aCore;
}

std::string_view WithoutTrailingDelimiter(std::string_view aPath) {
  if (!aPath.empty() && (aPath.back() == '/' || aPath.back() == '\\')) {
    aPath.remove_suffix(1);
  }
  return aPath;
}

}  // namespace

std::int64_t NextHtmlNodeUid() {
  return gNextUid.fetch_add(1, std::memory_order_relaxed);
}

void THtmlUidSource::Refill() {
  FNext = gNextUid.fetch_add(kBlockSize, std::memory_order_relaxed);
  FEnd = FNext + kBlockSize;
}

THtmlUidSource::~THtmlUidSource() {
  std::int64_t drawnUpTo = FEnd;
  if (FNext != FEnd) {
    gNextUid.compare_exchange_strong(drawnUpTo, FNext, std::memory_order_relaxed);
  }
}

void TNuHtmlNode::Assign(const THtmlPieceScanner& aParser, THtmlNodeStore& aStore) {
  const THtmlPiece& piece = aParser.Piece();
  PosStart = piece.PosStart;
  PosEnd = piece.PosEnd;
  ByteStart = piece.ByteStart;
  PieceType = piece.PieceType;
  // A scanner that keeps its texts in this store hands out views that last as long as it.
  const bool lasting = aParser.TextStore() == &aStore;
  if (PieceType == TDIHtmlPieceType::ptHtmlTag) {
    // The tag's source is kept whole; the name views it, or a lower-case copy of it when it
    // was written with capitals.
    const std::string_view pieceSource = aParser.PieceSource();
    const std::string_view source = lasting ? pieceSource : aStore.CopyText(pieceSource);
    const std::size_t nameOffset =
        static_cast<std::size_t>(piece.Tag.Name.data() - pieceSource.data());
    std::string_view name = source.substr(nameOffset, piece.Tag.Name.size());
    if (std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
      char* lower = aStore.BeginText(name.size());
      for (std::size_t i = 0; i < name.size(); ++i) {
        lower[i] = AsciiToLower(name[i]);
      }
      name = aStore.EndText(lower, name.size());
    }
    DiHtmlTag = new (aStore.Allocate(sizeof(TNuHtmlNodeTag)))
        TNuHtmlNodeTag(piece.Tag.TagType, name, source);
  } else {
    Content = lasting ? piece.DataView : aStore.CopyText(piece.DataView);
  }
}

TNuHtmlNode::~TNuHtmlNode() {
  if (Children != nullptr && Children.get() == FChildrenInStore) {
    Children.release()->~TNuTokenList();
  }
}

void TNuHtmlNode::AddChildInStore(TNuHtmlNode* aChild, THtmlNodeStore& aStore) {
  if (Children == nullptr) {
    FChildrenInStore = new (aStore.Allocate(sizeof(TNuTokenList))) TNuTokenList(false, &aStore);
    // Room for the few text pieces most elements have, so that the list seldom grows.
    FChildrenInStore->Reserve(4);
    Children.reset(FChildrenInStore);
  }
  Children->Add(aChild);
}

std::string TNuHtmlNode::GetTagName(bool aLowerCase) const {
  if (PieceType != TDIHtmlPieceType::ptHtmlTag || !DiHtmlTag) {
    return {};
  }
  return aLowerCase ? AsciiLower(DiHtmlTag->Name) : std::string(DiHtmlTag->Name);
}

std::string TNuHtmlNode::GetAttrValueByName(std::string_view aAttrName) const {
  if (!IsHtmlTag()) {
    return {};
  }
  return std::string(DiHtmlTag->GetAttrValue(aAttrName));
}

std::string TNuHtmlNode::GetFriendlyTagName() const {
  std::string result = GetTagName(true);
  if (const std::string id = GetIDAttrValue(); !id.empty()) {
    result += '#' + id;
  }
  if (const std::string cls = GetClassAttrValue(); !cls.empty()) {
    result += '.' + cls;
  }
  return result;
}

std::string TNuHtmlNode::GetLinkedFileName() const {
  if (IsPhp()) {
    return std::string(PhpIncludedFileName);
  }
  if (!IsHtmlTag()) {
    return {};
  }
  const std::string name = GetTagName(true);
  if (name == "link" || name == "a") {
    return GetAttrValueByName("href");
  }
  static constexpr std::array<std::string_view, 9> kSrcTags{
      "script", "img", "audio", "embed", "iframe", "input", "source", "track", "video"};
  if (std::find(kSrcTags.begin(), kSrcTags.end(), name) != kSrcTags.end()) {
    return GetAttrValueByName("src");
  }
  return {};
}

bool TNuHtmlNode::IsSelfClosingTag(std::string_view aTagName) {
  // Asked for every start tag: only the void elements of the same length are compared.
  const auto any = [&](std::initializer_list<std::string_view> aNames) {
    return std::any_of(aNames.begin(), aNames.end(),
                       [&](std::string_view v) { return EqualsIgnoreAsciiCase(v, aTagName); });
  };
  switch (aTagName.size()) {
    case 2:
      return any({"br", "hr"});
    case 3:
      return any({"col", "img", "wbr"});
    case 4:
      return any({"area", "base", "link", "meta"});
    case 5:
      return any({"embed", "input", "param", "track"});
    case 6:
      return any({"keygen", "source"});
    case 7:
      return any({"command"});
    default:
      return false;
  }
}

bool TNuHtmlNode::IsInsideHtmlHead() const {
  return Parent != nullptr && Parent->IsHtmlTag() && Parent->GetTagName(true) == "head";
}

bool TNuHtmlNode::IsDirectChildOfHtmlBody() const {
  return IsHtmlTag() && Parent != nullptr && Parent->GetTagName(true) == "body";
}

bool TNuHtmlNode::IsExternalScriptTag() const {
  return GetTagName(true) == "script" && IsHtmlStartTag() && !GetAttrValueByName("src").empty();
}

bool TNuHtmlNode::PieceTypeIsVisible() const {
  return PieceType == TDIHtmlPieceType::ptCustomTag ||
         PieceType == TDIHtmlPieceType::ptExclamationMarkup ||
         PieceType == TDIHtmlPieceType::ptHtmlTag || PieceType == TDIHtmlPieceType::ptText;
}

bool TNuHtmlNode::IsVisibleHtmlTag() const {
  if (!PieceTypeIsVisible() || IsInsideHtmlHead()) {
    return false;
  }
  const std::string name = GetTagName(true);
  return name != "html" && name != "head" && name != "script" && name != "style";
}

TNuHtmlNode* TNuHtmlNode::GetChildTextElementsByIdx(int aIdx) const {
  if (!Children || !Children->IndexIsValid(aIdx)) {
    return nullptr;
  }
  int seen = 0;
  for (int i = 0; i < Children->Count(); ++i) {
    auto* child = static_cast<TNuHtmlNode*>(Children->Items(i));
    if (child->IsText() && seen++ == aIdx) {
      return child;
    }
  }
  return nullptr;
}

TNuHtmlNodeList::~TNuHtmlNodeList() {
  Clear();  // while the store the nodes live in is still there
}

TNuHtmlNode* TNuHtmlNodeList::NewNode() {
  auto* node = new (FStore.Allocate(sizeof(TNuHtmlNode))) TNuHtmlNode;
  node->FInNodeStore = true;
  return node;
}

std::string_view TNuHtmlNodeList::KeepFileName(std::string_view aFileName) {
  for (std::string_view kept : FFileNames) {
    if (kept == aFileName) {
      return kept;
    }
  }
  FFileNames.push_back(FStore.CopyText(aFileName));
  return FFileNames.back();
}

void TNuHtmlNodeList::DisposeToken(TNuToken* aToken) {
  auto* node = static_cast<TNuHtmlNode*>(aToken);
  if (node->FInNodeStore) {
    node->~TNuHtmlNode();  // its memory goes with the list's store
  } else {
    delete node;
  }
}

TNuHtmlNode* TNuHtmlNodeList::FindNodeByPos(std::int32_t aPos, std::string_view aFileName) const {
  for (int i = Count() - 1; i >= 0; --i) {
    TNuHtmlNode* node = Nodes(i);
    if (node->PosStart <= aPos && aPos <= node->PosEnd &&
        (aFileName.empty() ? node->ParentFile == nullptr : node->FileName == aFileName)) {
      return node;
    }
  }
  return nullptr;
}

TNuHtmlNode* TNuHtmlNodeList::FindNodeByUID(std::int32_t aUID) const {
  for (int i = 0; i < Count(); ++i) {
    if (Nodes(i)->UID == aUID) {
      return Nodes(i);
    }
  }
  return nullptr;
}

TNuHtmlNode* TNuHtmlNodeList::FindNodeByAttrValue(std::string_view aTagName,
                                                  std::string_view aAttrName,
                                                  std::string_view aAttrValue) const {
  if (aAttrValue.empty()) {
    return nullptr;
  }
  for (int i = 0; i < Count(); ++i) {
    TNuHtmlNode* node = Nodes(i);
    if (node->IsHtmlTag() && EqualsIgnoreAsciiCase(node->GetTagName(true), aTagName) &&
        EqualsIgnoreAsciiCase(node->GetAttrValueByName(aAttrName), aAttrValue)) {
      return node;
    }
  }
  return nullptr;
}

TNuHtmlNode* TNuHtmlNodeList::FindNodeByPhpIncludedFileName(std::string_view aFilename) const {
  const std::string_view wanted = WithoutTrailingDelimiter(aFilename);
  if (wanted.empty()) {
    return nullptr;
  }
  for (int i = 0; i < Count(); ++i) {
    TNuHtmlNode* node = Nodes(i);
    const std::string_view name = WithoutTrailingDelimiter(node->PhpIncludedFileName);
    if (!name.empty() && EqualsIgnoreAsciiCase(name, wanted)) {
      return node;
    }
  }
  return nullptr;
}

std::string TNuHtmlNodeList::GetHtmlStartTagSnippet(std::string_view aHtmlSrc,
                                                    std::int32_t aCharPos,
                                                    bool aCutAfterGivenCharPos) const {
  const TNuHtmlNode* node = FindNodeByPos(aCharPos, {});
  if (node == nullptr ||
      !(node->IsStartTag() || (node->IsText() && IsWhiteSpaceOnlyAround(node->Content, "<")))) {
    return {};
  }
  if (node->ByteStart > aHtmlSrc.size()) {
    return {};  // the list belongs to another text
  }
  // The whole piece, or its first aCharPos + 1 - PosStart characters.
  const std::string_view rest = aHtmlSrc.substr(node->ByteStart);
  std::int32_t wanted = node->PosEnd - node->PosStart;
  if (aCutAfterGivenCharPos) {
    wanted = std::min(wanted, aCharPos + 1 - node->PosStart);
  }
  std::size_t bytes = 0;
  while (wanted-- > 0 && bytes < rest.size()) {
    bytes += Utf8CharLen(rest.data() + bytes, rest.data() + rest.size());
  }
  return std::string(rest.substr(0, bytes));
}

}  // namespace tesselo
