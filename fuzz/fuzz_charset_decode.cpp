// Files and downloads arrive in any charset, or in none: detecting and decoding arbitrary bytes
// must never crash and must always give valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/files/charset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tesselo;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = BytesToTextAutoDetect(bytes);
  if (SanitizeUtf8(text) != text) {
    std::abort();
  }
  // Every encoding the editor can save in must take the decoded text back.
  for (int codePage :
       {kCodePageUtf8, kCodePageUtf16Le, kCodePageUtf16Be, kCodePageAscii, kCodePageUtf7, 1251}) {
    const TTextEncoding encoding = CharsetToEncoding({"", codePage, ""});
    const std::string encoded = EncodeText(text, encoding);
    const std::string decoded = DecodeBytes(encoded, encoding);
    if ((codePage == kCodePageUtf8 || codePage == kCodePageUtf16Le ||
         codePage == kCodePageUtf16Be) &&
        decoded != text) {
      std::abort();  // Unicode encodings are lossless
    }
    (void)DecodeBytes(bytes, encoding);
  }
  return 0;
}
