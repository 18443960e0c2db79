// Completion context detection runs on key presses, so it must stay far below one frame (16 ms)
// even in a 1 MB document. Each benchmark reports its share of a frame ("of_frame") beside the
// time; the CSS tokenization and the HTML parse run in the background after an edit and are
// measured for scale, with the style sheet parser of the same text as the peer of the tokenizer.
#include <benchmark/benchmark.h>

#include <string>

#include "core/completion/code_comp_context.h"
#include "core/completion/css_tokenizer.h"
#include "core/completion/html_code_comp_context.h"
#include "core/css/css_dom.h"
#include "core/parsers/html_parser.h"

namespace {

using namespace tesselo;

constexpr std::size_t kDocumentBytes = 1 << 20;
constexpr double kFrameSeconds = 0.016;

std::string StyleSheet() {
  const std::string block =
      "/* navigation */\n.nav > li a:hover, #main .item[data-x=\"1\"] {\n"
      "  color: rgb(10, 20, 30);\n  background: url(\"img/bg.png\") no-repeat left top;\n"
      "  margin: 0 auto; padding: 2px 4px; font: 12px/1.5 \"Segoe UI\", sans-serif;\n}\n"
      "@media screen and (max-width: 600px) { .nav { display: none; } }\n";
  std::string sheet;
  while (sheet.size() < kDocumentBytes) {
    sheet += block;
  }
  return sheet + "a{border: 1px solid r";
}

std::string HtmlPage(std::string_view aMiddle) {
  const std::string block =
      "<div class=\"card\" id=\"c1\"><h2 title='Title'>Heading &amp; more</h2>\n"
      "<p>Some <b>bold</b> text with <a href=\"page.html\" target=\"_blank\">a link</a>.</p>\n"
      "<img src=\"img/photo.jpg\" alt=\"Photo\" width=\"120\"><!-- note --></div>\n";
  std::string page = "<!DOCTYPE html><html><head><title>t</title></head><body>\n";
  while (page.size() < kDocumentBytes / 2) {
    page += block;
  }
  page += aMiddle;
  while (page.size() < kDocumentBytes) {
    page += block;
  }
  return page + "</body></html>\n";
}

// The time of one detection as a fraction of a frame: the counter is divided by the elapsed
// time and then inverted, giving elapsed / (iterations * frame).
void ReportFrameShare(benchmark::State& aState) {
  aState.counters["of_frame"] =
      benchmark::Counter(static_cast<double>(aState.iterations()) * kFrameSeconds,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CssContextAtEndOf1MB(benchmark::State& aState) {
  const std::string sheet = StyleSheet();
  THclCSSTokenList tokens;
  tokens.Tokenize(sheet);
  const auto caret = tokens.Items(tokens.Count() - 1).EndPos;  // after the last character
  for (auto _ : aState) {
    TCodeCompContext context;
    benchmark::DoNotOptimize(tokens.ParseCodeCompleteContext(caret + 1, context));
  }
  ReportFrameShare(aState);
}
BENCHMARK(BM_CssContextAtEndOf1MB);

void BM_CssTokenize1MB(benchmark::State& aState) {
  const std::string sheet = StyleSheet();
  for (auto _ : aState) {
    THclCSSTokenList tokens;
    benchmark::DoNotOptimize(tokens.Tokenize(sheet));
  }
  aState.SetBytesProcessed(static_cast<std::int64_t>(aState.iterations() * sheet.size()));
}
BENCHMARK(BM_CssTokenize1MB)->Unit(benchmark::kMillisecond);

// The peer of the tokenizer: the rule parser over the same text.
void BM_CssRuleParse1MB(benchmark::State& aState) {
  const std::string sheet = StyleSheet();
  for (auto _ : aState) {
    TNuCssRuleList rules(true);
    benchmark::DoNotOptimize(rules.ParseCSSText(sheet));
  }
  aState.SetBytesProcessed(static_cast<std::int64_t>(aState.iterations() * sheet.size()));
}
BENCHMARK(BM_CssRuleParse1MB)->Unit(benchmark::kMillisecond);

// aState.range(0): where the caret's tag lies, in per mille of the document; the node search
// runs from the end, so an early caret is the slow case.
void BM_HtmlContextIn1MB(benchmark::State& aState) {
  const std::string marker = "<div cla";
  std::string page = HtmlPage(marker + "\n");
  if (aState.range(0) == 0) {
    page = "<body>\n" + marker + "\n" + page;
  }
  TNuHtmlNodeList nodes;
  std::string pageCopy;
  TMyHtmlParser::ParseHtml("", page, pageCopy, {.NodeList = &nodes});
  // The caret after "cla": count the characters up to it (the page is ASCII).
  const auto caret = static_cast<std::int32_t>(page.find(marker) + marker.size());
  for (auto _ : aState) {
    TCodeCompContext context;
    benchmark::DoNotOptimize(THtmlCodeCompContextParser::Inst().ParseCodeCompleteContext(
        context, caret + 1, page, nodes));
  }
  ReportFrameShare(aState);
}
BENCHMARK(BM_HtmlContextIn1MB)->Arg(0)->Arg(500);

}  // namespace
