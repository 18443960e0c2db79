#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tesselo {

// What looked at the page: the tokenizer ("syntax"), the tree construction ("structure"), or
// the checks of the page's own content ("page").
enum class TNuProblemKind : std::uint8_t { Syntax, Structure, Page };
enum class TNuProblemSeverity : std::uint8_t { Error, Warning };

std::string_view ProblemKindName(TNuProblemKind aKind);
std::string_view ProblemSeverityName(TNuProblemSeverity aSeverity);

// One thing wrong with a page, at the characters it is about. Codes are the names browsers and
// the web platform's tools give the HTML parse errors ("duplicate-attribute"); the structure and
// page checks that have no such name have one of ours in the same style.
struct TNuMarkupProblem {
  TNuProblemKind Kind = TNuProblemKind::Syntax;
  TNuProblemSeverity Severity = TNuProblemSeverity::Error;
  std::string_view Code;
  std::int32_t Start = 0;   // code points from the start of the text
  std::int32_t End = 0;     // after the last one; equal to Start at the end of the text
  std::int32_t Line = 1;    // of Start, from 1
  std::int32_t Column = 1;  // of Start in code points, from 1
  std::string Message;
};

struct THtmlCheckOptions {
  bool Syntax = true;
  bool Structure = true;
  bool Page = true;
};

// Reads aText (UTF-8, damaged bytes allowed) as a browser would and returns what it finds, in
// the order of the text. Self-contained and free of shared state, so a parse worker can call it
// on its own copy of the text.
std::vector<TNuMarkupProblem> CheckHtmlMarkup(std::string_view aText,
                                              const THtmlCheckOptions& aOptions = {});

}  // namespace tesselo
