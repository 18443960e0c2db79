// Decoding an editor's text from an IPC answer, against a bare nlohmann parse of the same JSON
// (the peer): the framing and record checks should cost next to nothing on top of the parse.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/ipc/ipc_message.h"

namespace {

std::string LargeHtml() {
  std::string html = "<!DOCTYPE html><html><body>\n";
  for (int i = 0; i < 20000; ++i) {
    html += "<p class=\"row\">Paragraph \"" + std::to_string(i) + "\" with caf\xC3\xA9 text</p>\n";
  }
  return html + "</body></html>\n";
}

void BM_FrameReaderAnswer(benchmark::State& state) {
  const std::string frame = tesselo::ipc::EncodeFrame({{"stringData", LargeHtml()}});
  for (auto _ : state) {
    tesselo::ipc::TFrameReader reader(tesselo::ipc::kMaxAnswerBytes);
    reader.Feed(frame);
    benchmark::DoNotOptimize(reader.Take());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_FrameReaderAnswer);

void BM_PeerPlainJsonParse(benchmark::State& state) {
  const std::string body = nlohmann::json{{"stringData", LargeHtml()}}.dump();
  for (auto _ : state) {
    benchmark::DoNotOptimize(nlohmann::json::parse(body));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_PeerPlainJsonParse);

}  // namespace
