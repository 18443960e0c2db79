#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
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
// first character after the piece) and its place in a light element tree.
//
// A parse makes a node for every piece of the page on every edit, and dense markup has a piece
// every three bytes, so a node is only the four numbers below; its kind lives beside it, and
// whatever can be worked out from its neighbours (where it ends, its identity, its file, its
// text) is worked out when asked for. Nodes live in their list, which hands out pointers to
// them; a node finds its list from its own address (see TNuHtmlNodeList). Texts a node returns
// view the list's memory and live as long as the list.
class TNuHtmlNode final {
 public:
  TNuHtmlNode(const TNuHtmlNode&) = delete;
  TNuHtmlNode& operator=(const TNuHtmlNode&) = delete;

  const TNuHtmlNodeList& List() const;
  // The node's place in its list.
  std::uint32_t Index() const;

  std::int32_t PosStart() const { return FPosStart; }
  std::int32_t PosEnd() const;
  // Where the piece starts and ends in bytes of the UTF-8 text it was read from.
  std::size_t ByteStart() const { return FByteStart; }
  std::size_t ByteEnd() const;
  std::int64_t UID() const;
  TDIHtmlPieceType PieceType() const;
  // For tags: start, end or empty-element tag.
  TDITagType TagType() const;

  // The element the piece is in (nullptr for end tags and at the top); for start tags the end
  // tag that closes them and for end tags the start tag they close (nullptr when there is none).
  TNuHtmlNode* Parent() const;
  TNuHtmlNode* StartNode() const;
  TNuHtmlNode* EndNode() const;
  // The PHP node whose include brought the piece in; nullptr for the page's own pieces.
  TNuHtmlNode* ParentFile() const;
  std::string_view FileName() const;
  // The piece as written.
  std::string_view Source() const;
  // The content without delimiters: decoded and folded for text, decoded for titles, raw
  // otherwise; empty for tags.
  std::string_view Content() const;
  // The file a PHP node's include names, as written; empty for other nodes.
  std::string_view PhpIncludedFileName() const;
  // The rules of a style block; nullptr for other nodes.
  const TNuCssRuleList* CssRuleList() const;
  // A tag's type, name as written and source; attributes are read from the source when asked
  // for. Empty for other nodes.
  TNuHtmlNodeTag Tag() const;

  bool IsHtmlTag() const { return PieceType() == TDIHtmlPieceType::ptHtmlTag; }
  bool IsStartTag() const { return IsHtmlTag() && TagType() == TDITagType::ttStartTag; }
  bool IsHtmlStartTag() const { return IsStartTag(); }
  bool IsHtmlEndTag() const { return IsHtmlTag() && TagType() == TDITagType::ttEndTag; }
  bool IsText() const { return PieceType() == TDIHtmlPieceType::ptText; }
  bool IsStyle() const { return PieceType() == TDIHtmlPieceType::ptStyle; }
  bool IsScript() const { return PieceType() == TDIHtmlPieceType::ptScript; }
  bool IsComment() const { return PieceType() == TDIHtmlPieceType::ptComment; }
  bool IsPhp() const { return PieceType() == TDIHtmlPieceType::ptPHP; }

  // The tag name in lower case (it is kept as written: aLowerCase makes no difference).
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
  // The element's direct text pieces (the text nodes whose Parent it is), in document order.
  int TextChildCount() const;
  // The aIdx-th (0-based) of them; nullptr when there is none.
  TNuHtmlNode* GetChildTextElementsByIdx(int aIdx) const;

 private:
  friend class TNuHtmlNodeList;
  // Only a list makes nodes, in its blocks.
  TNuHtmlNode() = default;

  std::uint32_t FByteStart = 0;
  std::int32_t FPosStart = 0;
  // Index + 1 of the parent, 0 for none.
  std::uint32_t FParent = 0;
  // Tags: index + 1 of the matching start or end tag (0 for none). Other pieces: 0 when the
  // content is the whole piece, else the index + 1 of the content among the list's texts.
  std::uint32_t FLink = 0;
};

// The nodes of one parse in document order (included files' nodes before their PHP node).
//
// Nodes are kept in blocks of the list's store that are aligned to their size and start with a
// header naming the list: a node's address leads to its header, so a node pointer is enough to
// reach its neighbours, its texts and its identity. The rare parts (CSS rules of style blocks,
// the files PHP includes name, texts that are not the piece itself) sit in side tables.
//
// The list is a token list only so that editors can keep it with the others; the base list's own
// items stay empty (Count and Nodes here are the nodes).
class TNuHtmlNodeList : public TNuTokenList {
 public:
  TNuHtmlNodeList() : TNuTokenList(true) {}
  ~TNuHtmlNodeList() override;

  int Count() const { return static_cast<int>(FCount); }
  TNuHtmlNode* Nodes(int aIdx) const { return Node(static_cast<std::uint32_t>(aIdx)); }
  TNuHtmlNode* Node(std::uint32_t aIdx) const {
    return reinterpret_cast<TNuHtmlNode*>(FChunks[aIdx / kNodesPerChunk] + kHeaderSize) +
           aIdx % kNodesPerChunk;
  }

  // The list's memory for the texts its nodes view.
  THtmlNodeStore& Store() { return FStore; }

  // Set by the parse when PHP includes added more text to the page copy than it allows
  // (TMyHtmlParser::kMaxIncludedBytes): the later includes are missing from the page.
  bool IncludedTextLimitReached = false;

  // Scanning backwards, the first node with PosStart <= aPos <= PosEnd from the main document
  // (aFileName empty) or from exactly aFileName; on a boundary the later piece wins.
  TNuHtmlNode* FindNodeByPos(std::int32_t aPos, std::string_view aFileName) const;
  TNuHtmlNode* FindNodeByUID(std::int64_t aUID) const;
  // The first tag named aTagName whose aAttrName equals aAttrValue (ignoring case); nullptr
  // when aAttrValue is empty.
  TNuHtmlNode* FindNodeByAttrValue(std::string_view aTagName, std::string_view aAttrName,
                                   std::string_view aAttrValue) const;
  TNuHtmlNode* FindNodeByPhpIncludedFileName(std::string_view aFilename) const;
  // The PHP nodes that include a file (by index), each with the file's name as written, in list
  // order.
  const std::vector<std::pair<std::uint32_t, std::string_view>>& PhpIncludes() const {
    return FIncludedFileNames;
  }
  // The source of the start tag at aCharPos (or of a text piece that is just "<"): the whole
  // piece, or with aCutAfterGivenCharPos only up to and including aCharPos. Empty otherwise.
  std::string GetHtmlStartTagSnippet(std::string_view aHtmlSrc, std::int32_t aCharPos,
                                     bool aCutAfterGivenCharPos) const;
  void RenameFile(std::string_view aOldName, std::string_view aNewName) override;

  // --- building (for the parser) ---
  static constexpr std::uint32_t kNone = 0;
  // Stands for the parent file of an include's nodes until the PHP node that includes them is
  // added after them.
  static constexpr std::uint32_t kPendingParentFile = UINT32_MAX;

  // One file being parsed into the list.
  struct TFileCursor {
    std::uint32_t File = 0;
    std::uint32_t ParentFile = kNone;  // index + 1 of the PHP node, or kPendingParentFile
    std::uint32_t Segment = UINT32_MAX;
  };
  // Registers a file read for the parse: aSource must live as long as the list (the store's copy).
  TFileCursor BeginFile(std::string_view aFileName, std::string_view aSource,
                        std::uint32_t aParentFile);
  // Appends a node for aPiece, whose texts must view the list's store, and returns its index.
  // Called for every piece of every parse: the common case is written out here.
  std::uint32_t Append(TFileCursor& aCursor, const THtmlPiece& aPiece, std::int64_t aUid,
                       std::uint32_t aParent) {
    if (FCount == FCapacity || static_cast<std::size_t>(aCursor.Segment) + 1 != FSegments.size() ||
        aUid != FLastUid + 1) {
      StartRun(aCursor, aPiece, aUid);
    }
    FLastUid = aUid;
    TNuHtmlNode* node = new (FNextNode++) TNuHtmlNode;
    node->FByteStart = static_cast<std::uint32_t>(aPiece.ByteStart);
    node->FPosStart = aPiece.PosStart;
    node->FParent = aParent;
    auto kind = static_cast<std::uint8_t>(aPiece.PieceType);
    if (aPiece.PieceType == TDIHtmlPieceType::ptHtmlTag) {
      kind = static_cast<std::uint8_t>(kind | static_cast<std::uint8_t>(aPiece.Tag.TagType) << 4);
    } else if (aPiece.DataView.data() != FSource + aPiece.ByteStart ||
               aPiece.DataView.size() != aPiece.ByteEnd - aPiece.ByteStart) {
      // Most contents are the piece itself (plain text, script and style blocks); the others
      // (decoded text, the data between delimiters) are kept aside.
      FTexts.push_back(aPiece.DataView);
      node->FLink = static_cast<std::uint32_t>(FTexts.size());
    }
    *FNextKind++ = kind;
    return FCount++;
  }
  void LinkTags(std::uint32_t aStart, std::uint32_t aEnd) {
    Node(aStart)->FLink = aEnd + 1;
    Node(aEnd)->FLink = aStart + 1;
  }
  // The file's last piece ends at aByteEnd / aPosEnd.
  void EndFile(TFileCursor& aCursor, std::size_t aByteEnd, std::int32_t aPosEnd);
  // The nodes from aFirstSegment on that waited for their parent file get aPhpNode.
  void SetPendingParentFile(std::size_t aFirstSegment, std::uint32_t aPhpNode);
  std::size_t SegmentCount() const { return FSegments.size(); }
  void SetPhpIncludedFileName(std::uint32_t aNode, std::string_view aName);
  void SetCssRules(std::uint32_t aNode, std::unique_ptr<TNuCssRuleList> aRules);
  // What the list holds in memory, in bytes (nodes, texts, side tables).
  std::size_t MemoryBytes() const;

 private:
  friend class TNuHtmlNode;

  // A block of nodes: the header, the nodes, then one kind byte per node.
  struct TChunkHeader {
    const TNuHtmlNodeList* List;
    std::uint32_t First;
  };
  static constexpr std::size_t kChunkSize = THtmlNodeStore::kBlockSize;
  static constexpr std::size_t kHeaderSize = 16;
  static constexpr std::uint32_t kNodesPerChunk =
      static_cast<std::uint32_t>((kChunkSize - kHeaderSize) / (sizeof(TNuHtmlNode) + 1));
  static constexpr std::size_t kKindsOffset = kHeaderSize + kNodesPerChunk * sizeof(TNuHtmlNode);

  // A run of consecutive nodes from the same file (an include splits its including file's run).
  struct TSegment {
    std::uint32_t First;
    std::uint32_t File;
    std::uint32_t ParentFile;  // index + 1 of the PHP node, 0 for the page itself
    std::uint32_t EndByte;     // where the run's last piece ends
    std::int32_t EndPos;
  };
  // A run of consecutive nodes whose identities follow each other.
  struct TUidRun {
    std::uint32_t First;
    std::int64_t Uid;
  };
  struct TFile {
    std::string_view Name;
    std::string_view Source;
  };

  std::uint8_t& Kind(std::uint32_t aIdx) const {
    return reinterpret_cast<std::uint8_t*>(
        FChunks[aIdx / kNodesPerChunk])[kKindsOffset + aIdx % kNodesPerChunk];
  }
  std::size_t SegmentOf(std::uint32_t aIdx) const;
  std::uint32_t SegmentEnd(std::size_t aSegment) const {
    return aSegment + 1 < FSegments.size() ? FSegments[aSegment + 1].First : FCount;
  }
  std::size_t NodeByteEnd(std::uint32_t aIdx) const;
  std::int32_t NodePosEnd(std::uint32_t aIdx) const;
  std::int64_t NodeUid(std::uint32_t aIdx) const;
  std::string_view NodeSource(std::uint32_t aIdx) const;
  TNuHtmlNode* NodeOrNull(std::uint32_t aIdxPlusOne) const {
    return aIdxPlusOne == kNone ? nullptr : Node(aIdxPlusOne - 1);
  }
  // What Append needs when a piece opens a new block, a new run of a file or a new run of
  // identities.
  void StartRun(TFileCursor& aCursor, const THtmlPiece& aPiece, std::int64_t aUid);

  THtmlNodeStore FStore;
  std::vector<char*> FChunks;
  std::uint32_t FCount = 0;
  std::uint32_t FCapacity = 0;  // nodes the blocks have room for
  TNuHtmlNode* FNextNode = nullptr;
  std::uint8_t* FNextKind = nullptr;
  const char* FSource = nullptr;  // the text of the run being appended to
  std::vector<TSegment> FSegments;
  std::vector<TUidRun> FUidRuns;
  std::int64_t FLastUid = -2;
  std::vector<TFile> FFiles;
  std::vector<std::string_view> FTexts;
  std::vector<std::pair<std::uint32_t, std::string_view>> FIncludedFileNames;
  std::vector<std::pair<std::uint32_t, std::unique_ptr<TNuCssRuleList>>> FCssRules;
};

}  // namespace tesselo
