/*
 * Gives each parsed HTML node its derived facts by looking them up in the node list that owns it,
 * and builds that list piece by piece. Nodes live in fixed-size chunks whose header names the
 * owning list and the index of the chunk's first node, so a node finds both from its own address.
 * End positions, source text, file and UID are not stored per node. They come from the next node,
 * the file segments and the UID runs. A builder calls BeginFile, then StartRun for each piece and
 * EndFile at the end. The binary searches need segments, UID runs, included names and CSS rules
 * appended in node order.
 */
#include "core/parsers/html_node.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <initializer_list>
#include <new>

#include "core/common/string_utils.h"
#include "core/common/white_space.h"
#include "core/parsers/utf8_chars.h"

namespace tesselo {

namespace {

// The next UID not yet handed out, shared by every thread; fetch_add gives each caller a distinct
// range even with relaxed ordering.
std::atomic<std::int64_t> gNextUid{0};

// True when aText is aCore with only C-locale white space around it, e.g. "  <\n" against "<"; a
// text of white space alone matches only an empty core.
bool IsWhiteSpaceOnlyAround(std::string_view aText, std::string_view aCore) {
  std::size_t start = 0;
  std::size_t end = aText.size();
  while (start < end && IsCLocaleWhiteSpace(aText[start])) {
    ++start;
  }
  while (end > start && IsCLocaleWhiteSpace(aText[end - 1])) {
    --end;
  }
  return aText.substr(start, end - start) == aCore;
}

// Drops at most one trailing '/' or '\\', so "dir//" keeps one '/'.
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

// Reserves kBlockSize UIDs with one atomic step; this source's range is then [FNext, FEnd).
void THtmlUidSource::Refill() {
  FNext = gNextUid.fetch_add(kBlockSize, std::memory_order_relaxed);
  FEnd = FNext + kBlockSize;
}

// The unused tail goes back only if nobody drew after this block: the exchange resets the counter
// to FNext only while it still equals FEnd, so UIDs taken by another source are never handed out
// twice.
THtmlUidSource::~THtmlUidSource() {
  std::int64_t drawnUpTo = FEnd;
  if (FNext != FEnd) {
    gNextUid.compare_exchange_strong(drawnUpTo, FNext, std::memory_order_relaxed);
  }
}

// --- the node ----------------------------------------------------------------------------------

const TNuHtmlNodeList& TNuHtmlNode::List() const {
  // Masking the address finds the chunk header; this needs every chunk to start at an address
  // aligned to kChunkSize, a power of two.
  const auto chunk =
      reinterpret_cast<std::uintptr_t>(this) & ~(std::uintptr_t{TNuHtmlNodeList::kChunkSize} - 1);
  return *reinterpret_cast<const TNuHtmlNodeList::TChunkHeader*>(chunk)->List;
}

std::uint32_t TNuHtmlNode::Index() const {
  const auto at = reinterpret_cast<std::uintptr_t>(this);
  const auto chunk = at & ~(std::uintptr_t{TNuHtmlNodeList::kChunkSize} - 1);
  // The node's slot in its chunk, counted after the header, is added to the chunk's first index;
  // e.g. with First 512 the chunk's third node is 514.
  return reinterpret_cast<const TNuHtmlNodeList::TChunkHeader*>(chunk)->First +
         static_cast<std::uint32_t>((at - chunk - TNuHtmlNodeList::kHeaderSize) /
                                    sizeof(TNuHtmlNode));
}

std::int32_t TNuHtmlNode::PosEnd() const {
  return List().NodePosEnd(Index());
}

std::size_t TNuHtmlNode::ByteEnd() const {
  return List().NodeByteEnd(Index());
}

std::int64_t TNuHtmlNode::UID() const {
  return List().NodeUid(Index());
}

TDIHtmlPieceType TNuHtmlNode::PieceType() const {
  // The kind byte holds the piece type in its low four bits and the tag type in its high four.
  return static_cast<TDIHtmlPieceType>(List().Kind(Index()) & 0x0F);
}

TDITagType TNuHtmlNode::TagType() const {
  return static_cast<TDITagType>(List().Kind(Index()) >> 4);
}

TNuHtmlNode* TNuHtmlNode::Parent() const {
  return List().NodeOrNull(FParent);
}

TNuHtmlNode* TNuHtmlNode::StartNode() const {
  // FLink pairs a tag with its partner: an end tag points to its start tag, and a start tag to its
  // end tag.
  return IsHtmlEndTag() ? List().NodeOrNull(FLink) : nullptr;
}

TNuHtmlNode* TNuHtmlNode::EndNode() const {
  return IsStartTag() ? List().NodeOrNull(FLink) : nullptr;
}

TNuHtmlNode* TNuHtmlNode::ParentFile() const {
  const TNuHtmlNodeList& list = List();
  // File and parent file are stored once per segment, not per node.
  return list.NodeOrNull(list.FSegments[list.SegmentOf(Index())].ParentFile);
}

std::string_view TNuHtmlNode::FileName() const {
  const TNuHtmlNodeList& list = List();
  return list.FFiles[list.FSegments[list.SegmentOf(Index())].File].Name;
}

std::string_view TNuHtmlNode::Source() const {
  return List().NodeSource(Index());
}

std::string_view TNuHtmlNode::Content() const {
  if (IsHtmlTag()) {
    return {};
  }
  // A non-tag piece with FLink set takes its content from FTexts[FLink - 1]; with kNone the
  // content is its source bytes.
  return FLink == TNuHtmlNodeList::kNone ? Source() : List().FTexts[FLink - 1];
}

std::string_view TNuHtmlNode::PhpIncludedFileName() const {
  const auto& names = List().FIncludedFileNames;
  const std::uint32_t index = Index();
  // The binary search needs FIncludedFileNames sorted by node index, and SetPhpIncludedFileName
  // only appends, so names must be set in node order.
  const auto it =
      std::lower_bound(names.begin(), names.end(), index,
                       [](const auto& aEntry, std::uint32_t aIdx) { return aEntry.first < aIdx; });
  return it != names.end() && it->first == index ? it->second : std::string_view();
}

const TNuCssRuleList* TNuHtmlNode::CssRuleList() const {
  const auto& rules = List().FCssRules;
  const std::uint32_t index = Index();
  const auto it =
      std::lower_bound(rules.begin(), rules.end(), index,
                       [](const auto& aEntry, std::uint32_t aIdx) { return aEntry.first < aIdx; });
  // The same ordered search runs over FCssRules; a node without rules gets nullptr.
  return it != rules.end() && it->first == index ? it->second.get() : nullptr;
}

TNuHtmlNodeTag TNuHtmlNode::Tag() const {
  if (!IsHtmlTag()) {
    // A non-tag yields a start tag with an empty name and empty source.
    return TNuHtmlNodeTag(TDITagType::ttStartTag, {}, {});
  }
  const TDITagType type = TagType();
  const std::string_view source = Source();
  // The name as the scanner read it: after "<" or "</", up to white space, '/' or '>'.
  const std::size_t nameStart = type == TDITagType::ttEndTag ? 2 : 1;
  // Clamping keeps a source shorter than "</" from reaching past its end; e.g. "<br/>" gives "br"
  // and "</p>" gives "p".
  std::size_t i = std::min(nameStart, source.size());
  while (i < source.size() && !HtmlTagByteIs(source[i], kTagSpace | kTagSlash | kTagClose)) {
    ++i;
  }
  return TNuHtmlNodeTag(
      type,
      source.substr(std::min(nameStart, source.size()), i - std::min(nameStart, source.size())),
      source);
}

// The flag is ignored, and the name is lowercased in every case.
std::string TNuHtmlNode::GetTagName(bool /*aLowerCase*/) const {
  if (!IsHtmlTag()) {
    return {};
  }
  return AsciiLower(Tag().Name);
}

std::string TNuHtmlNode::GetAttrValueByName(std::string_view aAttrName) const {
  if (!IsHtmlTag()) {
    return {};
  }
  return std::string(Tag().GetAttrValue(aAttrName));
}

std::string TNuHtmlNode::GetFriendlyTagName() const {
  std::string result = GetTagName(true);
  // The id and the class are appended only when they are not empty, e.g. "div#main.note".
  if (const std::string id = GetIDAttrValue(); !id.empty()) {
    result += '#' + id;
  }
  if (const std::string cls = GetClassAttrValue(); !cls.empty()) {
    result += '.' + cls;
  }
  return result;
}

std::string TNuHtmlNode::GetLinkedFileName() const {
  // A PHP piece reports the name recorded by SetPhpIncludedFileName; tags are matched by lowercase
  // name, link and a by href, and the listed media and script tags by src.
  if (IsPhp()) {
    return std::string(PhpIncludedFileName());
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
  // Switching on the length first means each case-blind compare only sees names of that length;
  // e.g. "IMG" goes to case 3 and matches "img".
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
  const TNuHtmlNode* parent = Parent();
  // Only the direct parent counts, so a tag nested deeper inside head is not reported.
  return parent != nullptr && parent->IsHtmlTag() && parent->GetTagName(true) == "head";
}

bool TNuHtmlNode::IsDirectChildOfHtmlBody() const {
  const TNuHtmlNode* parent = Parent();
  return IsHtmlTag() && parent != nullptr && parent->GetTagName(true) == "body";
}

bool TNuHtmlNode::IsExternalScriptTag() const {
  return GetTagName(true) == "script" && IsHtmlStartTag() && !GetAttrValueByName("src").empty();
}

bool TNuHtmlNode::PieceTypeIsVisible() const {
  const TDIHtmlPieceType type = PieceType();
  return type == TDIHtmlPieceType::ptCustomTag || type == TDIHtmlPieceType::ptExclamationMarkup ||
         type == TDIHtmlPieceType::ptHtmlTag || type == TDIHtmlPieceType::ptText;
}

bool TNuHtmlNode::IsVisibleHtmlTag() const {
  // A visible piece type outside head passes unless its name is html, head, script or style; a
  // text piece has an empty name and so passes.
  if (!PieceTypeIsVisible() || IsInsideHtmlHead()) {
    return false;
  }
  const std::string name = GetTagName(true);
  return name != "html" && name != "head" && name != "script" && name != "style";
}

namespace {

// Calls aOnText(index) for each direct text piece of the element at aIdx until it returns false.
// The text pieces whose parent the element is lie between it and the piece that closed it; a
// child element closed by its end tag holds none of them and is stepped over whole.
template <typename TOnText>
void ForEachTextChild(const TNuHtmlNodeList& aList, std::uint32_t aIdx, TOnText&& aOnText) {
  const TNuHtmlNode* self = aList.Node(aIdx);
  const TNuHtmlNode* end = self->EndNode();
  // Without an end tag, the scan runs to the end of the list and relies on the parent check alone.
  const std::uint32_t limit =
      end != nullptr ? end->Index() : static_cast<std::uint32_t>(aList.Count());
  for (std::uint32_t i = aIdx + 1; i < limit; ++i) {
    const TNuHtmlNode* node = aList.Node(i);
    // Pieces with another parent are passed one at a time; only a child element that has an end
    // node is jumped over.
    if (node->Parent() != self) {
      continue;
    }
    if (node->IsText()) {
      if (!aOnText(i)) {
        return;
      }
    } else if (const TNuHtmlNode* childEnd = node->EndNode(); childEnd != nullptr) {
      // The jump lands on the child's end tag, and the loop's ++i resumes after it.
      i = childEnd->Index();
    }
  }
}

}  // namespace

int TNuHtmlNode::TextChildCount() const {
  int count = 0;
  // Only start tags have text children; every other piece counts 0.
  if (IsStartTag()) {
    ForEachTextChild(List(), Index(), [&](std::uint32_t) {
      ++count;
      return true;
    });
  }
  return count;
}

TNuHtmlNode* TNuHtmlNode::GetChildTextElementsByIdx(int aIdx) const {
  TNuHtmlNode* found = nullptr;
  // A negative aIdx, or one past the last text child, gives nullptr; the walk stops at the match.
  if (aIdx >= 0 && IsStartTag()) {
    const TNuHtmlNodeList& list = List();
    int seen = 0;
    ForEachTextChild(list, Index(), [&](std::uint32_t aChild) {
      if (seen++ == aIdx) {
        found = list.Node(aChild);
        return false;
      }
      return true;
    });
  }
  return found;
}

// --- the list ----------------------------------------------------------------------------------

TNuHtmlNodeList::~TNuHtmlNodeList() {
  // Each chunk goes back to the node store, and no node destructor runs here.
  for (char* chunk : FChunks) {
    THtmlNodeStore::GiveBlock(chunk, kChunkSize);
  }
}

TNuHtmlNodeList::TFileCursor TNuHtmlNodeList::BeginFile(std::string_view aFileName,
                                                        std::string_view aSource,
                                                        std::uint32_t aParentFile) {
  // An earlier file of the same name lends its stored name text, so it is copied once; every call
  // still adds a new file entry.
  std::string_view name;
  for (const TFile& file : FFiles) {
    if (file.Name == aFileName) {
      name = file.Name;
      break;
    }
  }
  // A default string_view has a null data pointer, which marks that no earlier file matched.
  if (name.data() == nullptr) {
    name = FStore.CopyText(aFileName);
  }
  FFiles.push_back({name, aSource});
  TFileCursor cursor;
  cursor.File = static_cast<std::uint32_t>(FFiles.size() - 1);
  cursor.ParentFile = aParentFile;
  return cursor;
}

void TNuHtmlNodeList::StartRun(TFileCursor& aCursor, const THtmlPiece& aPiece, std::int64_t aUid) {
  const std::uint32_t index = FCount;
  // A full list takes one more chunk; its header records this list and the first index it holds,
  // which List() and Index() read back.
  if (index == FCapacity) {
    char* chunk = THtmlNodeStore::TakeBlock(kChunkSize);
    auto* header = reinterpret_cast<TChunkHeader*>(chunk);
    header->List = this;
    header->First = FCapacity;
    FChunks.push_back(chunk);
    FCapacity += kNodesPerChunk;
    FNextNode = reinterpret_cast<TNuHtmlNode*>(chunk + kHeaderSize);
    FNextKind = reinterpret_cast<std::uint8_t*>(chunk + kKindsOffset);
  }
  // A file's nodes form one run until an include puts another file's nodes after them; the run
  // that stops there ends where this piece starts.
  if (static_cast<std::size_t>(aCursor.Segment) + 1 != FSegments.size()) {
    if (aCursor.Segment != UINT32_MAX) {
      FSegments[aCursor.Segment].EndByte = static_cast<std::uint32_t>(aPiece.ByteStart);
      FSegments[aCursor.Segment].EndPos = aPiece.PosStart;
    }
    FSegments.push_back({index, aCursor.File, aCursor.ParentFile, 0, 0});
    aCursor.Segment = static_cast<std::uint32_t>(FSegments.size() - 1);
    // FSource follows the file of the current segment.
    FSource = FFiles[aCursor.File].Source.data();
  }
  // A UID that does not follow FLastUid opens a new run at this index; NodeUid counts up from a
  // run's first UID.
  if (aUid != FLastUid + 1) {
    FUidRuns.push_back({index, aUid});
  }
}

void TNuHtmlNodeList::EndFile(TFileCursor& aCursor, std::size_t aByteEnd, std::int32_t aPosEnd) {
  if (aCursor.Segment != UINT32_MAX) {
    FSegments[aCursor.Segment].EndByte = static_cast<std::uint32_t>(aByteEnd);
    FSegments[aCursor.Segment].EndPos = aPosEnd;
  }
}

// Only segments from aFirstSegment on that still carry the pending marker get aPhpNode + 1 as
// their parent file.
void TNuHtmlNodeList::SetPendingParentFile(std::size_t aFirstSegment, std::uint32_t aPhpNode) {
  for (std::size_t i = aFirstSegment; i < FSegments.size(); ++i) {
    if (FSegments[i].ParentFile == kPendingParentFile) {
      FSegments[i].ParentFile = aPhpNode + 1;
    }
  }
}

void TNuHtmlNodeList::SetPhpIncludedFileName(std::uint32_t aNode, std::string_view aName) {
  FIncludedFileNames.emplace_back(aNode, aName);
}

void TNuHtmlNodeList::SetCssRules(std::uint32_t aNode, std::unique_ptr<TNuCssRuleList> aRules) {
  FCssRules.emplace_back(aNode, std::move(aRules));
}

// Counts reserved capacity rather than used size, for the chunks, the store and the vectors'
// element storage.
std::size_t TNuHtmlNodeList::MemoryBytes() const {
  return FChunks.size() * kChunkSize + FStore.Bytes() + FSegments.capacity() * sizeof(TSegment) +
         FUidRuns.capacity() * sizeof(TUidRun) + FTexts.capacity() * sizeof(std::string_view) +
         FIncludedFileNames.capacity() * sizeof(FIncludedFileNames[0]) +
         FCssRules.capacity() * sizeof(FCssRules[0]);
}

std::size_t TNuHtmlNodeList::SegmentOf(std::uint32_t aIdx) const {
  // With one segment every node is in it; otherwise the node belongs to the last segment whose
  // First is at or below aIdx.
  if (FSegments.size() == 1) {
    return 0;
  }
  const auto it = std::upper_bound(
      FSegments.begin(), FSegments.end(), aIdx,
      [](std::uint32_t aIndex, const TSegment& aSegment) { return aIndex < aSegment.First; });
  return static_cast<std::size_t>(it - FSegments.begin()) - 1;
}

std::size_t TNuHtmlNodeList::NodeByteEnd(std::uint32_t aIdx) const {
  const std::size_t segment = SegmentOf(aIdx);
  // A node ends where the next node of its segment starts; the segment's last node ends at the
  // segment's recorded end.
  return aIdx + 1 < SegmentEnd(segment) ? Node(aIdx + 1)->FByteStart : FSegments[segment].EndByte;
}

std::int32_t TNuHtmlNodeList::NodePosEnd(std::uint32_t aIdx) const {
  const std::size_t segment = SegmentOf(aIdx);
  return aIdx + 1 < SegmentEnd(segment) ? Node(aIdx + 1)->FPosStart : FSegments[segment].EndPos;
}

std::int64_t TNuHtmlNodeList::NodeUid(std::uint32_t aIdx) const {
  auto run = FUidRuns.begin();
  // At least one UID run must exist, since run is dereferenced unconditionally.
  if (FUidRuns.size() > 1) {
    run = std::upper_bound(
              FUidRuns.begin(), FUidRuns.end(), aIdx,
              [](std::uint32_t aIndex, const TUidRun& aRun) { return aIndex < aRun.First; }) -
          1;
  }
  // E.g. for a run with First 5 and Uid 100, node 8 has UID 103.
  return run->Uid + (aIdx - run->First);
}

std::string_view TNuHtmlNodeList::NodeSource(std::uint32_t aIdx) const {
  const std::size_t segment = SegmentOf(aIdx);
  const std::size_t start = Node(aIdx)->FByteStart;
  const std::size_t end =
      aIdx + 1 < SegmentEnd(segment) ? Node(aIdx + 1)->FByteStart : FSegments[segment].EndByte;
  // Byte offsets index the source of the segment's own file.
  return FFiles[FSegments[segment].File].Source.substr(start, end - start);
}

void TNuHtmlNodeList::RenameFile(std::string_view aOldName, std::string_view aNewName) {
  for (TFile& file : FFiles) {
    if (file.Name == aOldName) {
      file.Name = aNewName;
    }
  }
}

TNuHtmlNode* TNuHtmlNodeList::FindNodeByPos(std::int32_t aPos, std::string_view aFileName) const {
  // A file's nodes come in runs, in order within and across runs: the last node starting at or
  // before aPos is the only one of its run that can hold it.
  for (std::size_t s = FSegments.size(); s-- > 0;) {
    const TSegment& segment = FSegments[s];
    if (aFileName.empty() ? segment.ParentFile != kNone : FFiles[segment.File].Name != aFileName) {
      continue;
    }
    std::uint32_t low = segment.First;
    std::uint32_t high = SegmentEnd(s);
    // This is an upper bound: low ends just past the last node whose FPosStart is at or below
    // aPos.
    while (low < high) {
      const std::uint32_t mid = low + (high - low) / 2;
      if (Node(mid)->FPosStart <= aPos) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    // The end is inclusive, so aPos equal to the node's end position still hits it.
    if (low > segment.First && aPos <= NodePosEnd(low - 1)) {
      return Node(low - 1);
    }
  }
  return nullptr;
}

TNuHtmlNode* TNuHtmlNodeList::FindNodeByUID(std::int64_t aUID) const {
  for (std::size_t r = 0; r < FUidRuns.size(); ++r) {
    const TUidRun& run = FUidRuns[r];
    const std::uint32_t end = r + 1 < FUidRuns.size() ? FUidRuns[r + 1].First : FCount;
    // E.g. for a run with First 0 and Uid 50, followed by a run at index 10, UIDs 50 to 59 map to
    // nodes 0 to 9.
    if (aUID >= run.Uid && aUID - run.Uid < static_cast<std::int64_t>(end - run.First)) {
      return Node(run.First + static_cast<std::uint32_t>(aUID - run.Uid));
    }
  }
  return nullptr;
}

TNuHtmlNode* TNuHtmlNodeList::FindNodeByAttrValue(std::string_view aTagName,
                                                  std::string_view aAttrName,
                                                  std::string_view aAttrValue) const {
  // An empty wanted value gives nullptr at once.
  if (aAttrValue.empty()) {
    return nullptr;
  }
  for (std::uint32_t i = 0; i < FCount; ++i) {
    // Only tag pieces are checked; tag name and value are compared ignoring ASCII case, and the
    // first match in list order wins.
    if ((Kind(i) & 0x0F) != static_cast<std::uint8_t>(TDIHtmlPieceType::ptHtmlTag)) {
      continue;
    }
    const TNuHtmlNodeTag tag = Node(i)->Tag();
    if (EqualsIgnoreAsciiCase(tag.Name, aTagName) &&
        EqualsIgnoreAsciiCase(tag.GetAttrValue(aAttrName), aAttrValue)) {
      return Node(i);
    }
  }
  return nullptr;
}

TNuHtmlNode* TNuHtmlNodeList::FindNodeByPhpIncludedFileName(std::string_view aFilename) const {
  // One trailing separator is ignored on both sides, e.g. "inc/" matches "INC".
  const std::string_view wanted = WithoutTrailingDelimiter(aFilename);
  if (wanted.empty()) {
    return nullptr;
  }
  for (const auto& [index, included] : FIncludedFileNames) {
    const std::string_view name = WithoutTrailingDelimiter(included);
    if (!name.empty() && EqualsIgnoreAsciiCase(name, wanted)) {
      return Node(index);
    }
  }
  return nullptr;
}

std::string TNuHtmlNodeList::GetHtmlStartTagSnippet(std::string_view aHtmlSrc,
                                                    std::int32_t aCharPos,
                                                    bool aCutAfterGivenCharPos) const {
  const TNuHtmlNode* node = FindNodeByPos(aCharPos, {});
  if (node == nullptr ||
      !(node->IsStartTag() || (node->IsText() && IsWhiteSpaceOnlyAround(node->Content(), "<")))) {
    return {};
  }
  if (node->ByteStart() > aHtmlSrc.size()) {
    return {};  // the list belongs to another text
  }
  // The whole piece, or its first aCharPos + 1 - PosStart characters.
  const std::string_view rest = aHtmlSrc.substr(node->ByteStart());
  // Positions count characters while the cut is made in bytes; e.g. PosStart 10 and aCharPos 12
  // with the cut keep three characters.
  std::int32_t wanted = node->PosEnd() - node->PosStart();
  if (aCutAfterGivenCharPos) {
    wanted = std::min(wanted, aCharPos + 1 - node->PosStart());
  }
  std::size_t bytes = 0;
  // Utf8CharLen gives each character's byte length, bounded by the text's end, so a short text
  // stops the walk early.
  while (wanted-- > 0 && bytes < rest.size()) {
    bytes += Utf8CharLen(rest.data() + bytes, rest.data() + rest.size());
  }
  return std::string(rest.substr(0, bytes));
}

}  // namespace tesselo
