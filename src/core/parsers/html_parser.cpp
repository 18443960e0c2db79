#include "core/parsers/html_parser.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/common/string_utils.h"
#include "core/parsers/pcre2_regex.h"

namespace tesselo {

namespace {

// The files of the include chain being parsed, outermost first.
using TIncludeChain = std::vector<std::string>;

// The file named by an include statement in PHP code, as written; empty when there is none.
std::string FindIncludedFileName(std::string_view aPhpCode) {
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
  return std::string(aPhpCode.substr(opening->second, closing->first - opening->second));
}

std::string ResolveIncludedFile(const std::string& aFileName, const std::string& aIncluded) {
  std::string name = aIncluded;
  std::replace(name.begin(), name.end(), '\\', '/');
  const std::filesystem::path folder = std::filesystem::path(aFileName).parent_path();
  return (folder / name).lexically_normal().string();
}

bool ParseHtmlInChain(const std::string& aFileName, std::string_view aSrcCode,
                      std::string& aParsedHtml, TNuHtmlNodeList* aNodeList,
                      TNuHtmlNode* aParentFileNode, const std::stop_token* aThread,
                      IAppFileMgr* aAppFileMgr, TIncludeChain& aChain);

// Follows the include of a PHP node; returns true when the PHP piece itself is to be skipped
// (no include: the grey marker was written instead).
bool WriteIncludeOrMarker(TNuHtmlNode& aNode, std::string_view aContent, std::string& aOut,
                          TNuHtmlNodeList* aNodeList, const std::stop_token* aThread,
                          IAppFileMgr* aAppFileMgr, TIncludeChain& aChain) {
  aNode.PhpIncludedFileName = FindIncludedFileName(aContent);
  if (aNode.PhpIncludedFileName.empty()) {
    aOut += "<span lumeid=\"";
    aOut += std::to_string(aNode.UID);
    aOut += "\" style=\"color:gray\">&lt;php&gt;</span>";
    return true;
  }
  const std::string file = ResolveIncludedFile(aNode.FileName, aNode.PhpIncludedFileName);
  // A file that includes itself, directly or through others, is followed once only.
  const bool inChain = std::find(aChain.begin(), aChain.end(), file) != aChain.end();
  if (aAppFileMgr == nullptr || inChain ||
      static_cast<int>(aChain.size()) > TMyHtmlParser::kMaxIncludeDepth) {
    return false;
  }
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    return false;
  }
  const std::string text = aAppFileMgr->GetFileTextContent(file, aThread != nullptr);
  if (text.empty()) {
    return false;
  }
  std::string copy;
  aChain.push_back(file);
  const bool parsed =
      ParseHtmlInChain(file, text, copy, aNodeList, &aNode, aThread, aAppFileMgr, aChain);
  aChain.pop_back();
  if (parsed) {
    aOut += copy;
  }
  return false;
}

void LinkEndTag(TNuHtmlNode& aEndTag, std::vector<TNuHtmlNode*>& aStack) {
  aEndTag.Parent = nullptr;
  const std::string& name = aEndTag.DiHtmlTag->Name;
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
                      IAppFileMgr* aAppFileMgr, TIncludeChain& aChain) {
  aParsedHtml.clear();
  THtmlPieceScanner scanner(aSrcCode);
  std::string copy;
  copy.reserve(aSrcCode.size() + aSrcCode.size() / 8);
  std::vector<TNuHtmlNode*> stack;
  // Without a node list only the page copy is made; one scratch node serves every piece.
  TNuHtmlNode scratch;
  std::string uidText;
  while (scanner.Next()) {
    if (aThread != nullptr && aThread->stop_requested()) {
      return false;
    }
    bool skip = false;
    TNuHtmlNode* parent = stack.empty() ? nullptr : stack.back();
    TNuHtmlNode* node = aNodeList != nullptr ? aNodeList->NewNode() : &scratch;
    node->FileName = aFileName;
    node->ParentFile = aParentFileNode;
    node->UID = NextHtmlNodeUid();
    THtmlPiece& piece = scanner.Piece();
    if (aNodeList != nullptr) {
      node->Assign(scanner);
      node->Parent = parent;
    } else {
      node->PieceType = piece.PieceType;
    }
    switch (piece.PieceType) {
      case TDIHtmlPieceType::ptHtmlTag:
        if (piece.Tag.TagType != TDITagType::ttEndTag) {
          uidText = std::to_string(node->UID);
          piece.Tag.SetAttrValue("lumeid", uidText);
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
        skip =
            WriteIncludeOrMarker(*node, piece.Data, copy, aNodeList, aThread, aAppFileMgr, aChain);
        break;
      case TDIHtmlPieceType::ptStyle:
        if (aNodeList != nullptr) {
          node->CssRuleList = std::make_unique<TNuCssRuleList>(true);
          node->CssRuleList->ParseCSSText(node->Content, aThread);
        }
        break;
      case TDIHtmlPieceType::ptText:
        if (aNodeList != nullptr && parent != nullptr) {
          parent->EnsureChildrenListCreated(false);
          parent->Children->Add(node);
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
  aParsedHtml = std::move(copy);
  return true;
}

}  // namespace

bool TMyHtmlParser::ParseHtml(const std::string& aFileName, std::string_view aSrcCode,
                              std::string& aParsedHtml, TNuHtmlNodeList* aNodeList,
                              TNuHtmlNode* aParentFileNode, const std::stop_token* aThread,
                              IAppFileMgr* aAppFileMgr) {
  TIncludeChain chain{std::filesystem::path(aFileName).lexically_normal().string()};
  return ParseHtmlInChain(aFileName, aSrcCode, aParsedHtml, aNodeList, aParentFileNode, aThread,
                          aAppFileMgr, chain);
}

std::string TMyHtmlParser::RewriteHtmlSource(std::string_view aSrcCode) {
  THtmlPieceScanner scanner(aSrcCode);
  std::string out;
  out.reserve(aSrcCode.size());
  while (scanner.Next()) {
    scanner.WritePiece(out);
  }
  return out;
}

}  // namespace tesselo
