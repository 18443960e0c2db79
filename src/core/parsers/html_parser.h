#pragma once

#include <stop_token>
#include <string>
#include <string_view>

#include "core/parsers/html_node.h"

namespace tesselo {

// Reads the text of a file the parser follows through a PHP include: the program answers with
// an open editor's unsaved text when there is one (through its thread-safe route when
// aThreadSafe), else with the file on disk; empty when the file cannot be read.
class IAppFileMgr {
 public:
  virtual ~IAppFileMgr() = default;
  virtual std::string GetFileTextContent(const std::string& aFileName, bool aThreadSafe) = 0;
};

// What TMyHtmlParser::ParseHtml fills in besides the page copy, and how it runs; every member
// is optional.
struct THtmlParseOptions {
  // Receives the nodes with their tree links, text children and style-block rules; without
  // it only the page copy is made.
  TNuHtmlNodeList* NodeList = nullptr;
  // A node of NodeList, the PHP node that includes the file (the parse follows includes
  // itself: callers leave it out).
  const TNuHtmlNode* ParentFileNode = nullptr;
  // Polled once per piece. A parse given one runs on a worker thread, so included files are
  // read through the file manager's thread-safe route.
  const std::stop_token* Stop = nullptr;
  // Reads included files; without it includes are not followed.
  IAppFileMgr* FileMgr = nullptr;
};

// Parses HTML documents into a node list and writes the page copy the preview loads, in which
// every start and empty-element tag carries lumeid="<node UID>".
class TMyHtmlParser {
 public:
  // Includes nested deeper than this are not followed (a chain that comes back to a file
  // already being parsed is never followed).
  static constexpr int kMaxIncludeDepth = 16;
  // Each included file is read and parsed once per parse, and its page copy is written again
  // wherever it is included, as long as the copy it goes into (the page's, or an included
  // file's) stays within this many bytes; the includes after that are left out and the node list
  // tells (IncludedTextLimitReached).
  static constexpr std::size_t kMaxIncludedBytes = std::size_t{16} << 20;

  // Parses aSrcCode of aFileName into aParsedHtml, the page copy. Returns false when
  // cancelled; aParsedHtml is set only on success.
  static bool ParseHtml(const std::string& aFileName, std::string_view aSrcCode,
                        std::string& aParsedHtml, const THtmlParseOptions& aOptions = {});

  // The page copy's normal form: every piece written by the same rules, without lumeid and
  // with PHP blocks as they are. Removing the lumeid attributes from the page copy of a
  // document without PHP blocks or lumeid attributes gives exactly this.
  static std::string RewriteHtmlSource(std::string_view aSrcCode);
};

}  // namespace tesselo
