// tesselo-parse: the window into the parsers, for debugging and side-by-side comparisons.
//   tesselo-parse html [--copy] [--repeat N] FILE
//   tesselo-parse html --memory FILE
//   tesselo-parse css [--repeat N] FILE
//   tesselo-parse complete FILE CARET
//   tesselo-parse lint FILE...
// FILE "-" reads standard input. The JSON field names are relied on by scripts.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "core/common/string_utils.h"
#include "core/completion/code_comp_mgr.h"
#include "core/completion/css_code_comp_items_provider.h"
#include "core/completion/css_tokenizer.h"
#include "core/completion/html_code_comp_context.h"
#include "core/completion/html_code_comp_items_provider.h"
#include "core/css/css_dom.h"
#include "core/parsers/html_parser.h"
#include "core/parsers/html_problems.h"

namespace {

using json = nlohmann::ordered_json;
using namespace tesselo;

// Printed to standard error on any bad command line, with exit code 2.
constexpr const char* kUsage =
    "usage: tesselo-parse html [--copy] [--repeat N] FILE\n"
    "       tesselo-parse html --memory FILE\n"
    "       tesselo-parse css [--repeat N] FILE\n"
    "       tesselo-parse complete FILE CARET\n"
    "       tesselo-parse lint FILE...\n"
    "--repeat N times N parses after one untimed parse.\n"
    "--memory parses once and tells the peak memory of the process per byte of FILE.\n"
    "FILE - reads standard input. CARET is the 0-based character offset of the caret; the\n"
    "language comes from FILE's extension (.html, .htm or .css).\n"
    "lint prints each problem of each HTML FILE as one JSON line and exits with 1 when any is\n"
    "an error, with 2 when a FILE cannot be read.\n";

// Reads included files from disk: the tool has no editors.
class TDiskFileMgr : public IAppFileMgr {
 public:
  // The second parameter is ignored. A file that cannot be opened yields an empty string rather
  // than an error.
  std::string GetFileTextContent(const std::string& aFileName, bool) override {
    std::ifstream in(aFileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

// Returns nullopt only when a named file cannot be opened. Standard input is read to its end, and
// an empty input is still a value.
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

// Absent links print as -1, so every node carries the same JSON fields.
json::number_integer_t UidOf(const TNuHtmlNode* aNode) {
  return aNode ? aNode->UID() : -1;
}

// Tags get "start", "end" or "empty". Any other node, and a tag type outside the three cases, gets
// an empty string.
std::string TagTypeName(const TNuHtmlNode& aNode) {
  if (!aNode.IsHtmlTag()) {
    return "";
  }
  switch (aNode.TagType()) {
    case TDITagType::ttStartTag:
      return "start";
    case TDITagType::ttEndTag:
      return "end";
    case TDITagType::ttEmptyElementTag:
      return "empty";
  }
  return "";
}

// Writes one object per node in list order. Related nodes are referred to by uid, so a script can
// rebuild the tree and the start/end pairing from the flat array.
json NodesToJson(const TNuHtmlNodeList& aNodes) {
  json out = json::array();
  for (int i = 0; i < aNodes.Count(); ++i) {
    const TNuHtmlNode& n = *aNodes.Nodes(i);
    out.push_back({{"uid", n.UID()},
                   {"type", PieceTypeName(n.PieceType())},
                   {"tag", n.GetTagName(true)},
                   {"tagType", TagTypeName(n)},
                   {"start", n.PosStart()},
                   {"end", n.PosEnd()},
                   {"parent", UidOf(n.Parent())},
                   {"startNode", UidOf(n.StartNode())},
                   {"endNode", UidOf(n.EndNode())},
                   {"parentFile", UidOf(n.ParentFile())},
                   {"file", std::string(n.FileName())},
                   {"content", std::string(n.Content())}});
  }
  return out;
}

// Writes each rule with its raw and normalized selector, media text and offsets. Its declarations
// follow in order, each with the offsets of the whole declaration and of the value alone.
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
  // Indent -1 keeps the output on one line, and ensure_ascii false leaves non-ASCII as is. Invalid
  // UTF-8 becomes the replacement character instead of throwing.
  return aValue.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The most memory the process has held at once, in bytes.
std::size_t PeakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::size_t>(usage.ru_maxrss) * 1024;  // Linux counts kibibytes
}

// The error goes to standard output as a JSON object, where scripts read the results, and the exit
// code is 1.
int Fail(const std::string& aMessage) {
  std::cout << Dump(json{{"error", aMessage}}) << '\n';
  return 1;
}

// Detects the completion context at the caret as the editor would, from a fresh parse of the
// whole text, and prints it with the items the built-in providers offer for it.
int Complete(const std::string& aFile, const std::string& aText, long aCaret) {
  // The language comes from the extension alone, compared ignoring ASCII case, so "A.CSS" counts
  // as CSS.
  const bool isCss = EndsWithIgnoreAsciiCase(aFile, ".css");
  if (!isCss && !EndsWithIgnoreAsciiCase(aFile, ".html") &&
      !EndsWithIgnoreAsciiCase(aFile, ".htm")) {
    return Fail("Cannot tell the language of \"" + aFile +
                "\": completion needs a .html, .htm or .css file.");
  }
  // The caret arrives 0-based and the context parsers are given a position one higher: caret 0,
  // before the first character, becomes 1. main caps the caret at INT32_MAX - 1, so the sum fits
  // in int32.
  const auto charPos = static_cast<std::int32_t>(aCaret + 1);
  TCodeCompContext context;
  bool ok = false;
  if (isCss) {
    THclCSSTokenList tokens;
    tokens.Tokenize(aText);
    // CSS needs only the token list of the text. HTML needs a full parse into nodes first, and
    // here it gets no file manager.
    ok = tokens.ParseCodeCompleteContext(charPos, context);
  } else {
    TNuHtmlNodeList nodes;
    std::string pageCopy;
    TMyHtmlParser::ParseHtml(aFile, aText, pageCopy, {.NodeList = &nodes});
    ok =
        THtmlCodeCompContextParser::Inst().ParseCodeCompleteContext(context, charPos, aText, nodes);
  }
  json items = json::array();
  if (ok) {
    // The providers are registered before the query so the manager can reach them. This only
    // happens when a context was found.
    TCssCodeCompItemsProvider::RegisterCssCodeCompProvderSingleInstance();
    THtmlCodeCompItemsProvider::RegisterHtmlCodeCompProvderSingleInstance();
    TCodeCompItemList list;
    try {
      // A provider exception becomes a JSON error line with exit code 1.
      TCodeCompMgr::Inst().QueryCodeCompItems(context, nullptr, true, list);
    } catch (const std::exception& error) {
      return Fail(error.what());
    }
    for (int i = 0; i < list.Count(); ++i) {
      items.push_back(list.Items(i)->Name);
    }
  }
  // The context is printed even when ok is false, with an empty item list, so a failed detection
  // can still be inspected. The exit code is 0 either way.
  std::cout << Dump(json{{"ok", ok},
                         {"type", CodeCompTokenTypeName(context.TargetTokenType)},
                         {"token", context.TargetToken},
                         {"match", context.MatchStr},
                         {"start", context.TargetStart},
                         {"end", context.TargetEnd},
                         {"parent", context.GetParentTokenString()},
                         {"terminating", context.TerminatingChars},
                         {"valid", context.IsValid()},
                         {"items", std::move(items)}})
            << '\n';
  return 0;
}

// One JSON line per problem; start and end are code-point offsets from 0, line and column
// count from 1.
int Lint(const std::vector<std::string>& aFiles) {
  // Both flags collect over all files, and an unreadable file does not stop the rest.
  bool errors = false;
  bool unreadable = false;
  for (const std::string& file : aFiles) {
    const std::optional<std::string> text = ReadInput(file);
    if (!text) {
      std::cout << Dump(json{{"file", file}, {"error", "Cannot read the file \"" + file + "\"."}})
                << '\n';
      unreadable = true;
      continue;
    }
    for (const TNuMarkupProblem& problem : CheckHtmlMarkup(*text)) {
      // Warnings are printed too, but only the Error severity affects the exit code.
      errors = errors || problem.Severity == TNuProblemSeverity::Error;
      std::cout << Dump(json{{"file", file},
                             {"kind", ProblemKindName(problem.Kind)},
                             {"severity", ProblemSeverityName(problem.Severity)},
                             {"code", problem.Code},
                             {"start", problem.Start},
                             {"end", problem.End},
                             {"line", problem.Line},
                             {"column", problem.Column},
                             {"message", problem.Message}})
                << '\n';
    }
  }
  // An unreadable file outranks errors: exit 2, otherwise 1 on any error, otherwise 0.
  return unreadable ? 2 : errors ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // lint takes every further argument as a file, unparsed, so even a word starting with "--" is
  // read as a file name.
  if (argc >= 2 && std::string(argv[1]) == "lint") {
    const std::vector<std::string> files(argv + 2, argv + argc);
    if (files.empty()) {
      std::cerr << kUsage;
      return 2;
    }
    return Lint(files);
  }
  std::string mode;
  std::string file;
  bool copy = false;
  bool memory = false;
  // 0 means no timing. Once --repeat is given, the value is at least 1.
  long repeat = 0;
  std::string caretArg;
  // Options may come in any order. The first of html, css or complete is the mode, and the first
  // word not starting with "--" (or "-") is the file. In complete mode the next free word is the
  // caret.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--copy") {
      copy = true;
    } else if (arg == "--memory") {
      memory = true;
    } else if (arg == "--repeat" && i + 1 < argc) {
      try {
        repeat = std::stol(argv[++i]);
      } catch (const std::exception&) {
        // A non-number or out-of-range value becomes -1, so the single check below rejects it
        // along with 0 and negatives.
        repeat = -1;
      }
      if (repeat < 1) {
        std::cerr << "--repeat needs a whole number of at least 1.\n" << kUsage;
        return 2;
      }
    } else if (mode.empty() && (arg == "html" || arg == "css" || arg == "complete")) {
      mode = arg;
    } else if (file.empty() && (arg == "-" || arg.rfind("--", 0) != 0)) {
      file = arg;
    } else if (mode == "complete" && caretArg.empty()) {
      caretArg = arg;
    } else {
      std::cerr << "Unknown argument \"" << arg << "\".\n" << kUsage;
      return 2;
    }
  }
  // --memory only goes with html, and never with --copy or --repeat.
  if (mode.empty() || file.empty() || (mode == "complete" && caretArg.empty()) ||
      (memory && (mode != "html" || copy || repeat > 0))) {
    std::cerr << kUsage;
    return 2;
  }
  long caret = 0;
  if (mode == "complete") {
    std::size_t used = 0;
    try {
      // std::stol reports in used how many characters it consumed.
      caret = std::stol(caretArg, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // used must cover the whole argument, so "12x" is rejected. The upper bound keeps caret + 1
    // within int32 in Complete.
    if (used == 0 || used != caretArg.size() || caret < 0 || caret > INT32_MAX - 1) {
      std::cerr << "CARET must be a whole number of at least 0.\n" << kUsage;
      return 2;
    }
  }
  const std::optional<std::string> text = ReadInput(file);
  if (!text) {
    return Fail("Cannot read the file \"" + file + "\".");
  }
  // Standard input is parsed under an empty file name. Complete still gets "-" and then fails its
  // extension check.
  const std::string fileName = file == "-" ? std::string() : file;
  TDiskFileMgr files;

  if (mode == "complete") {
    return Complete(file, *text, caret);
  }
  if (repeat > 0) {
    // The same lambda serves the warm-up and the timed runs, and each call builds and drops its
    // own node list or rule list.
    const auto parse = [&] {
      if (mode == "html") {
        TNuHtmlNodeList nodes;
        std::string pageCopy;
        TMyHtmlParser::ParseHtml(fileName, *text, pageCopy,
                                 {.NodeList = &nodes, .FileMgr = &files});
      } else {
        TNuCssRuleList rules(true);
        rules.ParseCSSText(*text);
      }
    };
    // One parse first, untimed, as the peers are timed after warming up and as an editor parses
    // again and again: the timed ones then find their memory mapped already.
    parse();
    const auto started = std::chrono::steady_clock::now();
    for (long i = 0; i < repeat; ++i) {
      parse();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Throughput counts the input once per timed parse and leaves out the warm-up. For example, a
    // 2 MB file with --repeat 5 taking 1 s prints 10.0 MB/s.
    const double megabytes = static_cast<double>(text->size()) * static_cast<double>(repeat) / 1e6;
    std::printf("%.6f s %.1f MB/s\n", seconds, seconds > 0 ? megabytes / seconds : 0.0);
    return 0;
  }

  if (mode == "html") {
    TNuHtmlNodeList nodes;
    std::string pageCopy;
    // FileMgr lets the parser fetch the text of other files from disk through TDiskFileMgr.
    TMyHtmlParser::ParseHtml(fileName, *text, pageCopy, {.NodeList = &nodes, .FileMgr = &files});
    if (memory) {
      // The whole process at its peak, the text read from the file included, as an editor
      // holding the page, its nodes and its copy would be.
      const std::size_t peak = PeakResidentBytes();
      // The per-byte ratio is 0 for empty input rather than a division by zero.
      std::cout << Dump(json{{"bytes", text->size()},
                             {"nodes", nodes.Count()},
                             {"peakBytes", peak},
                             {"peakBytesPerInputByte",
                              text->empty()
                                  ? 0.0
                                  : static_cast<double>(peak) / static_cast<double>(text->size())}})
                << '\n';
    } else if (copy) {
      // --copy prints the copy the parser filled in raw, with no JSON and no newline added.
      std::cout << pageCopy;
    } else {
      std::cout << Dump(NodesToJson(nodes)) << '\n';
    }
    return 0;
  }
  // Reached only in css mode: complete and html have already returned.
  TNuCssRuleList rules(true);
  try {
    // A false result means the parse was cancelled. That and any exception each give a JSON error
    // line and exit code 1.
    if (!rules.ParseCSSText(*text)) {
      return Fail("The style sheet parse was cancelled.");
    }
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
  std::cout << Dump(RulesToJson(rules)) << '\n';
  return 0;
}
