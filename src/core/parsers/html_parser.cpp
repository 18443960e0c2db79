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
                      TNuHtmlNode* aParentFileNode, const std::stop_token* aThread,
                      IAppFileMgr* aAppFileMgr, TIncludes& aIncludes, THtmlUidSource& aUids);

// Follows the include of a PHP node; returns true when the PHP piece itself is to be skipped
// (no include: the grey marker was written instead).
bool WriteIncludeOrMarker(TNuHtmlNode& aNode, std::string_view aContent, THtmlCopyWriter& aOut,
                          TNuHtmlNodeList* aNodeList, const std::stop_token* aThread,
                          IAppFileMgr* aAppFileMgr, TIncludes& aIncludes, THtmlUidSource& aUids) {
  aNode.PhpIncludedFileName = FindIncludedFileName(aContent);
  if (aNode.PhpIncludedFileName.empty()) {
    aOut.Append("<span lumeid=\"");
    aOut.Append(std::to_string(aNode.UID));
    aOut.Append("\" style=\"color:gray\">&lt;php&gt;</span>");
    return true;
  }
  const std::string file = ResolveIncludedFile(aNode.FileName, aNode.PhpIncludedFileName);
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
        if (!ParseHtmlInChain(file, text, copy, aNodeList, &aNode, aThread, aAppFileMgr, aIncludes,
                              aUids)) {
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

void LinkEndTag(TNuHtmlNode& aEndTag, std::vector<TNuHtmlNode*>& aStack) {
  aEndTag.Parent = nullptr;
  const std::string_view name = aEndTag.DiHtmlTag->Name;
  // Pop elements left open until the one this tag closes; a stray end tag empties the stack.
  while (!aStack.empty() && !EqualsIgnoreAsciiCase(aStack.back()->DiHtmlTag->Name, name)) {
    aStack.pop_back();
  }
  if (!aStack.empty()) {
    TNuHtmlNode* match = aStack.back();
    aEndTag.StartNode = match;
    match->EndNode = &aEndTag;
    aStack.pop_back();
  }
}

bool ParseHtmlInChain(const std::string& aFileName, std::string_view aSrcCode,
                      std::string& aParsedHtml, TNuHtmlNodeList* aNodeList,
                      TNuHtmlNode* aParentFileNode, const std::stop_token* aThread,
                      IAppFileMgr* aAppFileMgr, TIncludes& aIncludes, THtmlUidSource& aUids) {
  // The file name is kept once for all nodes of the file.
  const std::string_view fileName =
      aNodeList != nullptr ? aNodeList->KeepFileName(aFileName) : std::string_view(aFileName);
  if (aNodeList != nullptr) {
    // Real pages have about one piece per 25 bytes; room that is never used costs nothing.
    aNodeList->Reserve(aSrcCode.size() / 16);
  }
  // With a node list the scanner works on a copy of the text in the list's store, so the
  // nodes view their texts there instead of copying them one by one.
  THtmlPieceScanner scanner = aNodeList != nullptr ? THtmlPieceScanner(aSrcCode, aNodeList->Store())
                                                   : THtmlPieceScanner(aSrcCode);
  // The page copy is written straight into aParsedHtml (a caller that parses again into the
  // same string reuses its memory) and emptied again when the parse is cancelled. Every start
  // tag gains a lumeid of about 16 bytes while folded white space shrinks the text: real pages
  // come out a few percent longer, dense markup up to a third.
  THtmlCopyWriter copy(aParsedHtml, aSrcCode.size() + aSrcCode.size() / 8 + 64);
  std::vector<TNuHtmlNode*> stack;
  // Without a node list only the page copy is made; one scratch node serves every piece.
  TNuHtmlNode scratch;
  char uidText[24];
  while (scanner.Next()) {
    if (aThread != nullptr && aThread->stop_requested()) {
      copy.Discard();
      return false;
    }
    bool skip = false;
    TNuHtmlNode* parent = stack.empty() ? nullptr : stack.back();
    TNuHtmlNode* node = aNodeList != nullptr ? aNodeList->NewNode() : &scratch;
    node->FileName = fileName;
    node->ParentFile = aParentFileNode;
    node->UID = aUids.Next();
    THtmlPiece& piece = scanner.Piece();
    if (aNodeList != nullptr) {
      node->Assign(scanner, aNodeList->Store());
      node->Parent = parent;
    } else {
      node->PieceType = piece.PieceType;
    }
    switch (piece.PieceType) {
      case TDIHtmlPieceType::ptHtmlTag:
        if (piece.Tag.TagType != TDITagType::ttEndTag) {
          const auto written = std::to_chars(std::begin(uidText), std::end(uidText), node->UID);
          piece.Tag.SetAttrValue(
              "lumeid", std::string_view(
                            uidText, static_cast<std::size_t>(written.ptr - std::begin(uidText))));
        }
        if (aNodeList != nullptr) {
          if (piece.Tag.TagType == TDITagType::ttStartTag &&
              !TNuHtmlNode::IsSelfClosingTag(node->DiHtmlTag->Name)) {
            stack.push_back(node);
          } else if (piece.Tag.TagType == TDITagType::ttEndTag) {
            LinkEndTag(*node, stack);
          }
        }
        break;
      case TDIHtmlPieceType::ptPHP:
        // The include name views the PHP code: the node's lasting copy when there is a list.
        skip = WriteIncludeOrMarker(*node, aNodeList != nullptr ? node->Content : piece.DataView,
                                    copy, aNodeList, aThread, aAppFileMgr, aIncludes, aUids);
        break;
      case TDIHtmlPieceType::ptStyle:
        if (aNodeList != nullptr) {
          node->CssRuleList = std::make_unique<TNuCssRuleList>(true);
          node->CssRuleList->ParseCSSText(node->Content, aThread);
        }
        break;
      case TDIHtmlPieceType::ptText:
        if (aNodeList != nullptr && parent != nullptr) {
          parent->AddChildInStore(node, aNodeList->Store());
        }
        break;
      default:
        break;
    }
    if (aNodeList != nullptr) {
      aNodeList->Add(node);
    }
    if (!skip) {
      scanner.WritePiece(copy);
    }
  }
  return true;
}

}  // namespace

bool TMyHtmlParser::ParseHtml(const std::string& aFileName, std::string_view aSrcCode,
                              std::string& aParsedHtml, TNuHtmlNodeList* aNodeList,
                              TNuHtmlNode* aParentFileNode, const std::stop_token* aThread,
                              IAppFileMgr* aAppFileMgr) {
  TIncludes includes;
  includes.Chain.push_back(std::filesystem::path(aFileName).lexically_normal().string());
  THtmlUidSource uids;
  const bool parsed = ParseHtmlInChain(aFileName, aSrcCode, aParsedHtml, aNodeList, aParentFileNode,
                                       aThread, aAppFileMgr, includes, uids);
  if (aNodeList != nullptr) {
    aNodeList->IncludedTextLimitReached = includes.LimitReached;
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
