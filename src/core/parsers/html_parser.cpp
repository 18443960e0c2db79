#include "core/parsers/html_parser.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/common/string_utils.h"
#include "core/parsers/pcre2_regex.h"

namespace tesselo {

namespace {

// How many bytes the includes of one parse may copy in all, at every level.
constexpr std::size_t kMaxIncludeCopyingBytes = 8 * TMyHtmlParser::kMaxIncludedBytes;

// What the includes of one parse share. Each included file is read and parsed once, however
// often it is included; the page copy grows through includes only up to a limit, so that files
// that include each other several times over cannot make a parse grow without end.
struct TIncludes {
  // The files of the include chain being parsed, outermost first.
  std::vector<std::string> Chain;
  // The page copy of each file read so far; empty when it could not be read or parsed.
  std::unordered_map<std::string, std::string> Copies;
  std::size_t AddedBytes = 0;
  bool LimitReached = false;
};

// The file named by an include statement in PHP code, as written (a view into aPhpCode); empty
// when there is none.
std::string_view FindIncludedFileName(std::string_view aPhpCode) {
  static const TPcre2Regex kOpening("\\s*include\\(\\s*(\"|')", true, false);
  static const TPcre2Regex kClosing("(\"|')\\s*\\)\\s*;", false, false);
  const auto opening = kOpening.Find(aPhpCode, 0);
  if (!opening) {
    return {};
  }
  const auto closing = kClosing.Find(aPhpCode, opening->second);
  if (!closing) {
    return {};
  }
  return aPhpCode.substr(opening->second, closing->first - opening->second);
}

std::string ResolveIncludedFile(std::string_view aFileName, std::string_view aIncluded) {
  std::string name(aIncluded);
  std::replace(name.begin(), name.end(), '\\', '/');
  const std::filesystem::path folder = std::filesystem::path(aFileName).parent_path();
  return (folder / name).lexically_normal().string();
}

bool ParseHtmlInChain(const std::string& aFileName, std::string_view aSrcCode,
                      std::string& aParsedHtml, TNuHtmlNodeList* aNodeList,
                      std::uint32_t aParentFile, const std::stop_token* aThread,
                      IAppFileMgr* aAppFileMgr, TIncludes& aIncludes, THtmlUidSource& aUids);

// Follows the include a PHP piece names (aIncluded, empty for none); returns true when the PHP
// piece itself is to be skipped (no include: the grey marker was written instead). The included
// file's nodes go to aNodeList waiting for the PHP node, which comes after them.
bool WriteIncludeOrMarker(std::int64_t aUid, std::string_view aFileName, std::string_view aIncluded,
                          THtmlCopyWriter& aOut, TNuHtmlNodeList* aNodeList,
                          const std::stop_token* aThread, IAppFileMgr* aAppFileMgr,
                          TIncludes& aIncludes, THtmlUidSource& aUids) {
  if (aIncluded.empty()) {
    aOut.Append("<span lumeid=\"");
    aOut.Append(std::to_string(aUid));
    aOut.Append("\" style=\"color:gray\">&lt;php&gt;</span>");
    return true;
  }
  const std::string file = ResolveIncludedFile(aFileName, aIncluded);
  // A file that includes itself, directly or through others, is followed once only.
  std::vector<std::string>& chain = aIncludes.Chain;
  const bool inChain = std::find(chain.begin(), chain.end(), file) != chain.end();
  if (aAppFileMgr == nullptr || inChain ||
      static_cast<int>(chain.size()) > TMyHtmlParser::kMaxIncludeDepth) {
    return false;
  }
  auto known = aIncludes.Copies.find(file);
  if (known == aIncludes.Copies.end()) {
    std::string copy;
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) {
      const std::string text = aAppFileMgr->GetFileTextContent(file, aThread != nullptr);
      if (!text.empty()) {
        chain.push_back(file);
        if (!ParseHtmlInChain(file, text, copy, aNodeList, TNuHtmlNodeList::kPendingParentFile,
                              aThread, aAppFileMgr, aIncludes, aUids)) {
          copy.clear();
        }
        chain.pop_back();
      }
    }
    known = aIncludes.Copies.emplace(file, std::move(copy)).first;
  }
  const std::string& copy = known->second;
  if (copy.empty()) {
    return false;
  }
  // The copy being written (of the page, or of a file it includes) stops growing at the limit;
  // all the copying together is bounded too, however many files take part.
  if (aOut.Size() + copy.size() > TMyHtmlParser::kMaxIncludedBytes ||
      aIncludes.AddedBytes + copy.size() > kMaxIncludeCopyingBytes) {
    aIncludes.LimitReached = true;
    return false;
  }
  aIncludes.AddedBytes += copy.size();
  aOut.Append(copy);
  return false;
}

// An element left open, waiting for its end tag.
struct TOpenElement {
  std::uint32_t Index;
  std::string_view Name;
};

// Links the end tag at aEndTag to the start tag it closes, if any.
void LinkEndTag(TNuHtmlNodeList& aNodes, std::uint32_t aEndTag, std::string_view aName,
                std::vector<TOpenElement>& aStack) {
  // Pop elements left open until the one this tag closes; a stray end tag empties the stack.
  while (!aStack.empty() && !EqualsIgnoreAsciiCase(aStack.back().Name, aName)) {
    aStack.pop_back();
  }
  if (!aStack.empty()) {
    aNodes.LinkTags(aStack.back().Index, aEndTag);
    aStack.pop_back();
  }
}

bool ParseHtmlInChain(const std::string& aFileName, std::string_view aSrcCode,
                      std::string& aParsedHtml, TNuHtmlNodeList* aNodeList,
                      std::uint32_t aParentFile, const std::stop_token* aThread,
                      IAppFileMgr* aAppFileMgr, TIncludes& aIncludes, THtmlUidSource& aUids) {
  if (aNodeList != nullptr && aSrcCode.size() >= UINT32_MAX) {
    return false;  // the nodes keep their byte offsets in 32 bits
  }
  // With a node list the scanner works on a copy of the text in the list's store, so the
  // nodes view their texts there instead of copying them one by one.
  THtmlPieceScanner scanner = aNodeList != nullptr ? THtmlPieceScanner(aSrcCode, aNodeList->Store())
                                                   : THtmlPieceScanner(aSrcCode);
  TNuHtmlNodeList::TFileCursor cursor;
  if (aNodeList != nullptr) {
    cursor = aNodeList->BeginFile(aFileName, scanner.Source(), aParentFile);
  }
  // The page copy is written straight into aParsedHtml (a caller that parses again into the
  // same string reuses its memory) and emptied again when the parse is cancelled. Every start
  // tag gains a lumeid of about 16 bytes while folded white space shrinks the text: real pages
  // come out a few percent longer, dense markup up to three times as long, and its copy grows
  // to what the text read so far tells.
  THtmlCopyWriter copy(aParsedHtml, aSrcCode.size() + aSrcCode.size() / 8 + 64);
  std::size_t read = 0;
  copy.FollowSource(&read, aSrcCode.size());
  std::vector<TOpenElement> stack;
  std::size_t byteEnd = 0;
  std::int32_t posEnd = 1;
  char uidText[24];
  bool cancelled = false;
  while (scanner.Next()) {
    if (aThread != nullptr && aThread->stop_requested()) {
      copy.Discard();
      cancelled = true;
      break;
    }
    bool skip = false;
    const std::uint32_t parent = stack.empty() ? TNuHtmlNodeList::kNone : stack.back().Index + 1;
    const std::int64_t uid = aUids.Next();
    THtmlPiece& piece = scanner.Piece();
    byteEnd = piece.ByteEnd;
    read = byteEnd;
    posEnd = piece.PosEnd;
    if (piece.PieceType == TDIHtmlPieceType::ptPHP) {
      // The include name views the PHP code, which lasts as long as the list when there is one.
      const std::string_view included = FindIncludedFileName(piece.DataView);
      const std::size_t segmentsBefore = aNodeList != nullptr ? aNodeList->SegmentCount() : 0;
      skip = WriteIncludeOrMarker(uid, aFileName, included, copy, aNodeList, aThread, aAppFileMgr,
                                  aIncludes, aUids);
      if (aNodeList != nullptr) {
        // The PHP node comes after the nodes of the file it includes.
        aNodeList->SetPendingParentFile(segmentsBefore,
                                        static_cast<std::uint32_t>(aNodeList->Count()));
        const std::uint32_t index = aNodeList->Append(cursor, piece, uid, parent);
        if (!included.empty()) {
          aNodeList->SetPhpIncludedFileName(index, included);
        }
      }
    } else if (piece.PieceType == TDIHtmlPieceType::ptHtmlTag) {
      const TDITagType tagType = piece.Tag.TagType;
      if (aNodeList != nullptr) {
        const std::uint32_t index = aNodeList->Append(
            cursor, piece, uid, tagType == TDITagType::ttEndTag ? TNuHtmlNodeList::kNone : parent);
        if (tagType == TDITagType::ttStartTag && !TNuHtmlNode::IsSelfClosingTag(piece.Tag.Name)) {
          stack.push_back({index, piece.Tag.Name});
        } else if (tagType == TDITagType::ttEndTag) {
          LinkEndTag(*aNodeList, index, piece.Tag.Name, stack);
        }
      }
      if (tagType != TDITagType::ttEndTag) {
        const auto written = std::to_chars(std::begin(uidText), std::end(uidText), uid);
        piece.Tag.SetAttrValue(
            "lumeid",
            std::string_view(uidText, static_cast<std::size_t>(written.ptr - std::begin(uidText))));
      }
    } else if (aNodeList != nullptr) {
      const std::uint32_t index = aNodeList->Append(cursor, piece, uid, parent);
      if (piece.PieceType == TDIHtmlPieceType::ptStyle) {
        auto rules = std::make_unique<TNuCssRuleList>(true);
        rules->ParseCSSText(piece.DataView, aThread);
        aNodeList->SetCssRules(index, std::move(rules));
      }
    }
    if (!skip) {
      scanner.WritePiece(copy);
    }
  }
  if (aNodeList != nullptr) {
    aNodeList->EndFile(cursor, byteEnd, posEnd);
  }
  return !cancelled;
}

}  // namespace

bool TMyHtmlParser::ParseHtml(const std::string& aFileName, std::string_view aSrcCode,
                              std::string& aParsedHtml, const THtmlParseOptions& aOptions) {
  TIncludes includes;
  includes.Chain.push_back(std::filesystem::path(aFileName).lexically_normal().string());
  THtmlUidSource uids;
  TNuHtmlNodeList* const nodeList = aOptions.NodeList;
  // A parse into a list that already holds the PHP node including this file nests under it.
  const TNuHtmlNode* const parent = aOptions.ParentFileNode;
  const std::uint32_t parentFile =
      parent != nullptr && nodeList != nullptr && &parent->List() == nodeList
          ? parent->Index() + 1
          : TNuHtmlNodeList::kNone;
  const bool parsed = ParseHtmlInChain(aFileName, aSrcCode, aParsedHtml, nodeList, parentFile,
                                       aOptions.Stop, aOptions.FileMgr, includes, uids);
  if (nodeList != nullptr) {
    nodeList->IncludedTextLimitReached = includes.LimitReached;
  }
  return parsed;
}

std::string TMyHtmlParser::RewriteHtmlSource(std::string_view aSrcCode) {
  THtmlPieceScanner scanner(aSrcCode);
  std::string out;
  {
    THtmlCopyWriter writer(out, aSrcCode.size());
    while (scanner.Next()) {
      scanner.WritePiece(writer);
    }
  }
  return out;
}

}  // namespace tesselo
