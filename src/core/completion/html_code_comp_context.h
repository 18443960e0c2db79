#pragma once

#include <cstdint>
#include <string_view>

#include "core/completion/code_comp_context.h"
#include "core/parsers/html_node.h"
#include "core/parsers/html_start_tag_tokenizer.h"

namespace tesselo {

// Classifies the caret within one tokenized start tag: aCharPos is the 1-based index, in the
// tag's text, of the character just before the caret. Positions in aCCContext are relative to
// the tag's text. False when no token stands there.
bool ParseCodeCompleteContext(const TNuHtmlStartTagTokenList& aTokens, std::int32_t aCharPos,
                              TCodeCompContext& aCCContext);

// Finds what the caret is on in an HTML document from the document's last node list, by
// tokenizing the start tag under the caret. Keeps its tokenizer and token list between
// requests; one shared instance serves the user-interface thread.
class THtmlCodeCompContextParser {
 public:
  static THtmlCodeCompContextParser& Inst();

  // aCharPos: the 0-based caret offset + 1 (the 1-based index of the character after the
  // caret); aHtmlSrc: the text aHtmlNodeList was parsed from. The context's positions are
  // document indexes. False when the caret is not in a start tag (or a just-typed '<').
  bool ParseCodeCompleteContext(TCodeCompContext& aCCContext, std::int32_t aCharPos,
                                std::string_view aHtmlSrc, const TNuHtmlNodeList& aHtmlNodeList);

 private:
  TNuHtmlStartTagTokenizer FTokenizer;
  TNuHtmlStartTagTokenList FTokenList;
};

}  // namespace tesselo
