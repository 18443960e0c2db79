// The comparison behind an in-place preview update, against its peer: the HTML parse that
// writes the page copy at every keystroke. Both run on the same 1 MB page, once as typed before
// and once after one keystroke in its first paragraph. The comparison should cost a fraction of
// the parse it follows. Then the page id bookkeeping after an element is typed near the top of
// that page (every later element renumbered), against one hash entry per element.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>

#include "core/parsers/html_node.h"
#include "core/parsers/html_parser.h"
#include "core/preview/page_copy_diff.h"
#include "core/preview/page_id_map.h"

namespace {

std::string Page(const std::string& aFirstWord) {
  std::string html = "<!DOCTYPE html>\n<html><head><title>Bench</title></head><body>\n<p>" +
                     aFirstWord + " text</p>\n";
  for (int i = 0; html.size() < (std::size_t{1} << 20); ++i) {
    html += "<section><h2>Section " + std::to_string(i) +
            "</h2><p>Some <b>bold</b> text, caf\xC3\xA9.</p></section>\n";
  }
  return html + "</body></html>\n";
}

std::string Copy(const std::string& aSource) {
  std::string copy;
  tesselo::TNuHtmlNodeList nodes;
  tesselo::TMyHtmlParser::ParseHtml("page.html", aSource, copy, {.NodeList = &nodes});
  return copy;
}

void BM_DiffPageCopies(benchmark::State& state) {
  const std::string before = Copy(Page("Some"));
  const std::string after = Copy(Page("Somer"));
  for (auto _ : state) {
    benchmark::DoNotOptimize(tesselo::CopyMayRunScripts(after));
    benchmark::DoNotOptimize(tesselo::DiffPageCopies(before, after));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * after.size()));
}
BENCHMARK(BM_DiffPageCopies)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PeerParseHtml(benchmark::State& state) {
  const std::string source = Page("Somer");
  for (auto _ : state) {
    benchmark::DoNotOptimize(Copy(source));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_PeerParseHtml)->Unit(benchmark::kMillisecond)->UseRealTime();

std::vector<std::pair<std::int64_t, std::int64_t>> KeptIdsAfterTypingAnElement() {
  const auto patch = tesselo::DiffPageCopies(Copy(Page("Some")), Copy(Page("<i>x</i> Some")));
  return patch ? patch->KeptIds : std::vector<std::pair<std::int64_t, std::int64_t>>{};
}

void BM_UpdatePageIds(benchmark::State& state) {
  const auto kept = KeptIdsAfterTypingAnElement();
  const tesselo::TPageIdMap shown = tesselo::TPageIdMap().Updated(kept);
  for (auto _ : state) {
    benchmark::DoNotOptimize(shown.Updated(kept));
  }
  state.counters["elements"] = static_cast<double>(kept.size());
}
BENCHMARK(BM_UpdatePageIds)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PeerUpdatePageIdsPerElement(benchmark::State& state) {
  const auto kept = KeptIdsAfterTypingAnElement();
  std::unordered_map<std::int64_t, std::int64_t> shown;
  for (const auto& [oldId, newId] : kept) {
    shown[newId] = oldId;
  }
  for (auto _ : state) {
    std::unordered_map<std::int64_t, std::int64_t> toPage;
    std::unordered_map<std::int64_t, std::int64_t> toNode;
    for (const auto& [oldId, newId] : kept) {
      const auto at = shown.find(oldId);
      const std::int64_t pageId = at == shown.end() ? oldId : at->second;
      if (pageId != newId) {
        toPage.emplace(newId, pageId);
        toNode.emplace(pageId, newId);
      }
    }
    benchmark::DoNotOptimize(toPage);
    benchmark::DoNotOptimize(toNode);
  }
  state.counters["elements"] = static_cast<double>(kept.size());
}
BENCHMARK(BM_PeerUpdatePageIdsPerElement)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
