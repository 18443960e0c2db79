// tesselo-parse: the window into the parsers, for debugging and side-by-side comparisons.
//   tesselo-parse html [--copy] [--repeat N] FILE
//   tesselo-parse css [--repeat N] FILE
// FILE "-" reads standard input. The JSON field names are relied on by scripts.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "core/css/css_dom.h"
#include "core/parsers/html_parser.h"

namespace {

using json = nlohmann::ordered_json;
using namespace tesselo;

constexpr const char* kUsage =
    "usage: tesselo-parse html [--copy] [--repeat N] FILE\n"
    "       tesselo-parse css [--repeat N] FILE\n"
    "FILE - reads standard input.\n";

// Reads included files from disk: the tool has no editors.
class TDiskFileMgr : public IAppFileMgr {
 public:
  std::string GetFileTextContent(const std::string& aFileName, bool) override {
    std::ifstream in(aFileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

std::optional<std::string> ReadInput(const std::string& aFile) {
  if (aFile == "-") {
    std::ostringstream text;
    text << std::cin.rdbuf();
    return text.str();
  }
  std::ifstream in(aFile, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

json::number_integer_t UidOf(const TNuHtmlNode* aNode) {
  return aNode ? aNode->UID : -1;
}

std::string TagTypeName(const TNuHtmlNode& aNode) {
  if (!aNode.IsHtmlTag()) {
    return "";
  }
  switch (aNode.DiHtmlTag->TagType) {
    case TDITagType::ttStartTag:
      return "start";
    case TDITagType::ttEndTag:
      return "end";
    case TDITagType::ttEmptyElementTag:
      return "empty";
  }
  return "";
}

json NodesToJson(const TNuHtmlNodeList& aNodes) {
  json out = json::array();
  for (int i = 0; i < aNodes.Count(); ++i) {
    const TNuHtmlNode& n = *aNodes.Nodes(i);
    out.push_back({{"uid", n.UID},
                   {"type", PieceTypeName(n.PieceType)},
                   {"tag", n.GetTagName(true)},
                   {"tagType", TagTypeName(n)},
                   {"start", n.PosStart},
                   {"end", n.PosEnd},
                   {"parent", UidOf(n.Parent)},
                   {"startNode", UidOf(n.StartNode)},
                   {"endNode", UidOf(n.EndNode)},
                   {"parentFile", UidOf(n.ParentFile)},
                   {"file", std::string(n.FileName)},
                   {"content", std::string(n.Content)}});
  }
  return out;
}

json RulesToJson(const TNuCssRuleList& aRules) {
  json out = json::array();
  for (int i = 0; i < aRules.Count(); ++i) {
    const TNuCssRule& rule = *aRules.Rules(i);
    json props = json::array();
    for (const auto& prop : rule.AttrList) {
      props.push_back({{"name", prop->AttrName},
                       {"value", prop->AttrValue},
                       {"start", prop->PosStart},
                       {"end", prop->PosEnd},
                       {"valueStart", prop->ValueStartPos},
                       {"valueEnd", prop->ValueEndPos}});
    }
    out.push_back({{"selector", rule.Name},
                   {"normalized", rule.NormalizedSelector()},
                   {"media", rule.Media},
                   {"start", rule.PosStart},
                   {"selectorEnd", rule.SelectorEndPos},
                   {"end", rule.PosEnd},
                   {"props", std::move(props)}});
  }
  return out;
}

// Texts from files may hold bytes that are not UTF-8; they are shown, not rejected.
std::string Dump(const json& aValue) {
  return aValue.dump(-1, ' ', false, json::error_handler_t::replace);
}

int Fail(const std::string& aMessage) {
  std::cout << Dump(json{{"error", aMessage}}) << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode;
  std::string file;
  bool copy = false;
  long repeat = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--copy") {
      copy = true;
    } else if (arg == "--repeat" && i + 1 < argc) {
      try {
        repeat = std::stol(argv[++i]);
      } catch (const std::exception&) {
        repeat = -1;
      }
      if (repeat < 1) {
        std::cerr << "--repeat needs a whole number of at least 1.\n" << kUsage;
        return 2;
      }
    } else if (mode.empty() && (arg == "html" || arg == "css")) {
      mode = arg;
    } else if (file.empty() && (arg == "-" || arg.rfind("--", 0) != 0)) {
      file = arg;
    } else {
      std::cerr << "Unknown argument \"" << arg << "\".\n" << kUsage;
      return 2;
    }
  }
  if (mode.empty() || file.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  const std::optional<std::string> text = ReadInput(file);
  if (!text) {
    return Fail("Cannot read the file \"" + file + "\".");
  }
  const std::string fileName = file == "-" ? std::string() : file;
  TDiskFileMgr files;

  if (repeat > 0) {
    const auto started = std::chrono::steady_clock::now();
    for (long i = 0; i < repeat; ++i) {
      if (mode == "html") {
        TNuHtmlNodeList nodes;
        std::string pageCopy;
        TMyHtmlParser::ParseHtml(fileName, *text, pageCopy, &nodes, nullptr, nullptr, &files);
      } else {
        TNuCssRuleList rules(true);
        rules.ParseCSSText(*text);
      }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double megabytes = static_cast<double>(text->size()) * static_cast<double>(repeat) / 1e6;
    std::printf("%.6f s %.1f MB/s\n", seconds, seconds > 0 ? megabytes / seconds : 0.0);
    return 0;
  }

  if (mode == "html") {
    TNuHtmlNodeList nodes;
    std::string pageCopy;
    TMyHtmlParser::ParseHtml(fileName, *text, pageCopy, &nodes, nullptr, nullptr, &files);
    if (copy) {
      std::cout << pageCopy;
    } else {
      std::cout << Dump(NodesToJson(nodes)) << '\n';
    }
    return 0;
  }
  TNuCssRuleList rules(true);
  try {
    if (!rules.ParseCSSText(*text)) {
      return Fail("The style sheet parse was cancelled.");
    }
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
  std::cout << Dump(RulesToJson(rules)) << '\n';
  return 0;
}
