#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/css/css_dom.h"
#include "core/parsers/html_node_store.h"
#include "core/parsers/html_piece_scanner.h"
#include "core/parsers/html_tag.h"
#include "core/parsers/token.h"

namespace tesselo {

// The next process-wide node identity: 0 for the first node ever made, never reused in a run;
// safe to draw from parses on several threads at once.
std::int64_t NextHtmlNodeUid();

// Draws node identities for one parse from the same counter, a block at a time, so that a parse
// does not pay for an atomic operation on every node. What it has not used goes back when it
// dies unless another parse has drawn since (those numbers are then skipped, never reused), so
// parses that do not overlap number their nodes exactly as one draw per node would.
class THtmlUidSource {
 public:
  THtmlUidSource() = default;
  ~THtmlUidSource();
  THtmlUidSource(const THtmlUidSource&) = delete;
  THtmlUidSource& operator=(const THtmlUidSource&) = delete;

  std::int64_t Next() {
    if (FNext == FEnd) {
      Refill();
    }
    return FNext++;
  }

  static constexpr std::int64_t kBlockSize = 1024;

 private:
  void Refill();

  std::int64_t FNext = 0;
  std::int64_t FEnd = 0;
};

class TNuHtmlNodeList;

// One piece of an HTML document with its source range (PosStart .. PosEnd: 1-based, PosEnd the
// first character after the piece) and its place in a light element tree. Children holds an
// element's direct text pieces without owning them. Its texts (FileName, Content, the tag copy,
// PhpIncludedFileName) view text held by the node list that made it, so they live as long as
// the list.
class TNuHtmlNode final : public TNuToken {
 public:
  // Fills the node from the scanner's current piece: positions, type, a copy of the tag with
  // its name lower-cased, Content from the piece's data. The texts are copied to aStore.
  void Assign(const THtmlPieceScanner& aParser, THtmlNodeStore& aStore);
  ~TNuHtmlNode() override;

  // Appends aChild to Children, creating a non-owning list in aStore on first use: elements
  // with text are many, and a list of their own from the heap for each costs more than the
  // rest of the node.
  void AddChildInStore(TNuHtmlNode* aChild, THtmlNodeStore& aStore);

  bool IsHtmlTag() const { return PieceType == TDIHtmlPieceType::ptHtmlTag && DiHtmlTag; }
  bool IsStartTag() const { return IsHtmlTag() && DiHtmlTag->TagType == TDITagType::ttStartTag; }
  bool IsHtmlStartTag() const { return DiHtmlTag && DiHtmlTag->TagType == TDITagType::ttStartTag; }
  bool IsHtmlEndTag() const { return DiHtmlTag && DiHtmlTag->TagType == TDITagType::ttEndTag; }
  bool IsText() const { return PieceType == TDIHtmlPieceType::ptText; }
  bool IsStyle() const { return PieceType == TDIHtmlPieceType::ptStyle; }
  bool IsScript() const { return PieceType == TDIHtmlPieceType::ptScript; }
  bool IsComment() const { return PieceType == TDIHtmlPieceType::ptComment; }
  bool IsPhp() const { return PieceType == TDIHtmlPieceType::ptPHP; }

  std::string GetTagName(bool aLowerCase) const;
  std::string GetIDAttrValue() const { return GetAttrValueByName("id"); }
  std::string GetClassAttrValue() const { return GetAttrValueByName("class"); }
  std::string GetAttrValueByName(std::string_view aAttrName) const;
  // "div#main.nav bar": the tag name, then #id and .class when they are not empty.
  std::string GetFriendlyTagName() const;
  // The file a tag links (href of link and a, src of script, img, ...) or a PHP include names.
  std::string GetLinkedFileName() const;
  static bool IsSelfClosingTag(std::string_view aTagName);
  bool IsSelfClosingTag() const { return IsSelfClosingTag(GetTagName(true)); }
  bool IsInsideHtmlHead() const;
  bool IsDirectChildOfHtmlBody() const;
  bool IsExternalScriptTag() const;
  bool PieceTypeIsVisible() const;
  bool IsVisibleHtmlTag() const;
  // The aIdx-th (0-based) text node among Children; nullptr when there is none.
  TNuHtmlNode* GetChildTextElementsByIdx(int aIdx) const;

  // A node is made for every piece on every edit: the fields are ordered so that none leaves a
  // gap, and the tag copy (only tags have one) lives beside the node in the list's store.
  TDIHtmlPieceType PieceType = TDIHtmlPieceType::ptUndefined;

 private:
  friend class TNuHtmlNodeList;
  bool FInNodeStore = false;
  // Children when AddChildInStore made it: destroyed in place, its memory goes with the store.
  TNuTokenList* FChildrenInStore = nullptr;

 public:
  std::string_view Content;
  std::unique_ptr<TNuCssRuleList> CssRuleList;
  const TNuHtmlNodeTag* DiHtmlTag = nullptr;
  TNuHtmlNode* Parent = nullptr;
  TNuHtmlNode* StartNode = nullptr;
  TNuHtmlNode* EndNode = nullptr;
  TNuHtmlNode* ParentFile = nullptr;
  std::string_view PhpIncludedFileName;
  // Where the piece starts in bytes of the UTF-8 text it was read from.
  std::size_t ByteStart = 0;
};

// The nodes of one parse in document order (included files' nodes before their PHP node).
class TNuHtmlNodeList : public TNuTokenList {
 public:
  TNuHtmlNodeList() : TNuTokenList(true) {}
  ~TNuHtmlNodeList() override;

  // A new node made in the list's own store, which spares the allocator one call per piece of
  // a document (the parse runs on every keystroke). Add it to this list: the list destroys it.
  TNuHtmlNode* NewNode();
  // The list's memory for the texts its nodes view.
  THtmlNodeStore& Store() { return FStore; }
  // A copy of aFileName that lives as long as the list, one per file however many nodes use it.
  std::string_view KeepFileName(std::string_view aFileName);

  TNuHtmlNode* Nodes(int aIdx) const { return static_cast<TNuHtmlNode*>(Items(aIdx)); }

  // Set by the parse when PHP includes added more text to the page copy than it allows
  // (TMyHtmlParser::kMaxIncludedBytes): the later includes are missing from the page.
  bool IncludedTextLimitReached = false;

  // Scanning backwards, the first node with PosStart <= aPos <= PosEnd from the main document
  // (aFileName empty) or from exactly aFileName; on a boundary the later piece wins.
  TNuHtmlNode* FindNodeByPos(std::int32_t aPos, std::string_view aFileName) const;
  TNuHtmlNode* FindNodeByUID(std::int32_t aUID) const;
  // The first tag named aTagName whose aAttrName equals aAttrValue (ignoring case); nullptr
  // when aAttrValue is empty.
  TNuHtmlNode* FindNodeByAttrValue(std::string_view aTagName, std::string_view aAttrName,
                                   std::string_view aAttrValue) const;
  TNuHtmlNode* FindNodeByPhpIncludedFileName(std::string_view aFilename) const;
  // The source of the start tag at aCharPos (or of a text piece that is just "<"): the whole
  // piece, or with aCutAfterGivenCharPos only up to and including aCharPos. Empty otherwise.
  std::string GetHtmlStartTagSnippet(std::string_view aHtmlSrc, std::int32_t aCharPos,
                                     bool aCutAfterGivenCharPos) const;

 protected:
  void DisposeToken(TNuToken* aToken) override;

 private:
  THtmlNodeStore FStore;
  std::vector<std::string_view> FFileNames;
};

}  // namespace tesselo
