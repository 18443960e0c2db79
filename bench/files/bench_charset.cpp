// Opening a file detects its charset and decodes it. Peer: a bare iconv conversion of the same
// bytes from the known charset, which is what decoding would cost if the charset were given.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <string>

#include "core/files/charset.h"

namespace {

constexpr std::size_t kTenMb = 10u << 20;

std::string MakeUtf8Page() {
  // HTML with English, accented Latin and Cyrillic text, as a page of a multilingual site has.
  const std::string paragraph =
      "<p class=\"intro\">Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e \xE2\x80\x94 "
      "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2"
      "\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80! Plain words follow here.</p>\n";
  std::string page;
  while (page.size() < kTenMb) {
    page += paragraph;
  }
  return page;
}

std::string MakeCp1251Page() {
  // Russian text in windows-1251: "Привет, мир! Это страница на русском языке."
  const std::string paragraph =
      "<p>\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \xDD\xF2\xEE \xF1\xF2\xF0\xE0\xED\xE8\xF6\xE0 "
      "\xED\xE0 "
      "\xF0\xF3\xF1\xF1\xEA\xEE\xEC \xFF\xE7\xFB\xEA\xE5.</p>\n";
  std::string page;
  while (page.size() < kTenMb) {
    page += paragraph;
  }
  return page;
}

std::string PlainIconv(const std::string& aBytes, const char* aFrom) {
  iconv_t cd = iconv_open("UTF-8", aFrom);
  std::string out(aBytes.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(aBytes.data());
  std::size_t inLeft = aBytes.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

void BM_DetectAndDecodeUtf8(benchmark::State& state) {
  const std::string bytes = MakeUtf8Page();
  for (auto _ : state) {
    benchmark::DoNotOptimize(tesselo::BytesToTextAutoDetect(bytes));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DetectAndDecodeUtf8)->Unit(benchmark::kMillisecond);

void BM_PeerPlainIconvUtf8(benchmark::State& state) {
  const std::string bytes = MakeUtf8Page();
  for (auto _ : state) {
    benchmark::DoNotOptimize(PlainIconv(bytes, "UTF-8"));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PeerPlainIconvUtf8)->Unit(benchmark::kMillisecond);

void BM_DetectAndDecodeWindows1251(benchmark::State& state) {
  const std::string bytes = MakeCp1251Page();
  if (tesselo::DetectCharset(bytes).CodePage != 1251) {
    state.SkipWithError("not detected as windows-1251");
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(tesselo::BytesToTextAutoDetect(bytes));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DetectAndDecodeWindows1251)->Unit(benchmark::kMillisecond);

void BM_PeerPlainIconvWindows1251(benchmark::State& state) {
  const std::string bytes = MakeCp1251Page();
  for (auto _ : state) {
    benchmark::DoNotOptimize(PlainIconv(bytes, "WINDOWS-1251"));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PeerPlainIconvWindows1251)->Unit(benchmark::kMillisecond);

}  // namespace
