#include "core/files/charset.h"

#include <iconv.h>
#include <uchardet/uchardet.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>

#include "core/common/string_utils.h"
#include "core/files/mapped_file.h"

namespace tesselo {
namespace {

struct TCharsetName {
  std::string_view Name;  // as uchardet reports it, and as iconv accepts it
  int CodePage;
};

// Every charset uchardet can report, with the Windows code page that names it.
constexpr std::array kCharsetNames{
    TCharsetName{"UTF-8", kCodePageUtf8},
    TCharsetName{"ASCII", kCodePageAscii},
    TCharsetName{"UTF-16LE", kCodePageUtf16Le},
    TCharsetName{"UTF-16BE", kCodePageUtf16Be},
    TCharsetName{"UTF-7", kCodePageUtf7},
    TCharsetName{"UTF-32LE", 12000},
    TCharsetName{"UTF-32BE", 12001},
    TCharsetName{"WINDOWS-1250", 1250},
    TCharsetName{"WINDOWS-1251", 1251},
    TCharsetName{"WINDOWS-1252", 1252},
    TCharsetName{"WINDOWS-1253", 1253},
    TCharsetName{"WINDOWS-1254", 1254},
    TCharsetName{"WINDOWS-1255", 1255},
    TCharsetName{"WINDOWS-1256", 1256},
    TCharsetName{"WINDOWS-1257", 1257},
    TCharsetName{"WINDOWS-1258", 1258},
    TCharsetName{"ISO-8859-1", 28591},
    TCharsetName{"ISO-8859-2", 28592},
    TCharsetName{"ISO-8859-3", 28593},
    TCharsetName{"ISO-8859-4", 28594},
    TCharsetName{"ISO-8859-5", 28595},
    TCharsetName{"ISO-8859-6", 28596},
    TCharsetName{"ISO-8859-7", 28597},
    TCharsetName{"ISO-8859-8", 28598},
    TCharsetName{"ISO-8859-9", 28599},
    TCharsetName{"ISO-8859-13", 28603},
    TCharsetName{"ISO-8859-15", 28605},
    TCharsetName{"KOI8-R", 20866},
    TCharsetName{"KOI8-U", 21866},
    TCharsetName{"IBM852", 852},
    TCharsetName{"IBM855", 855},
    TCharsetName{"IBM866", 866},
    TCharsetName{"MAC-CYRILLIC", 10007},
    TCharsetName{"MAC-CENTRALEUROPE", 10029},
    TCharsetName{"TIS-620", 874},
    TCharsetName{"WINDOWS-874", 874},
    TCharsetName{"SHIFT_JIS", 932},
    TCharsetName{"EUC-JP", 51932},
    TCharsetName{"ISO-2022-JP", 50220},
    TCharsetName{"GB18030", 54936},
    TCharsetName{"HZ-GB-2312", 52936},
    TCharsetName{"ISO-2022-CN", 50227},
    TCharsetName{"BIG5", 950},
    TCharsetName{"EUC-TW", 51950},
    TCharsetName{"EUC-KR", 51949},
    TCharsetName{"ISO-2022-KR", 50225},
};

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

struct TIconvCloser {
  void operator()(void* aCd) const { ::iconv_close(static_cast<iconv_t>(aCd)); }
};
using TIconvHandle = std::unique_ptr<void, TIconvCloser>;

TIconvHandle OpenIconv(const std::string& aTo, const std::string& aFrom) {
  iconv_t cd = ::iconv_open(aTo.c_str(), aFrom.c_str());
  return TIconvHandle(cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd);
}

bool IconvKnows(const std::string& aName) {
  return OpenIconv("UTF-8", aName) != nullptr;
}

// Length of the valid UTF-8 sequence starting at aPos, or 0 when the bytes there are not one.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t aPos) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(aPos);
  if (c < 0x80) {
    return 1;
  }
  std::size_t len = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    lo = c == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
    hi = c == 0xED ? 0x9F : 0xBF;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    lo = c == 0xF0 ? 0x90 : 0x80;
    hi = c == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  if (aPos + len > s.size() || b(aPos + 1) < lo || b(aPos + 1) > hi) {
    return 0;
  }
  for (std::size_t i = 2; i < len; ++i) {
    if (b(aPos + i) < 0x80 || b(aPos + i) > 0xBF) {
      return 0;
    }
  }
  return len;
}

// Runs iconv over the whole input. An input unit that cannot be converted is replaced by
// aReplacement (already in the target encoding) and skipped: aSkip tells how many input bytes
// make up the unit at a position.
template <typename SkipFn>
std::string IconvConvert(std::string_view aInput, const std::string& aFrom, const std::string& aTo,
                         std::string_view aReplacement, SkipFn aSkip) {
  TIconvHandle cd = OpenIconv(aTo, aFrom);
  if (cd == nullptr) {
    return std::string();
  }
  std::string out;
  out.resize(aInput.size() + aInput.size() / 2 + 16);
  char* in = const_cast<char*>(aInput.data());
  std::size_t inLeft = aInput.size();
  std::size_t used = 0;
  // Once the input is used up, one call with a null input flushes the shift state of stateful
  // encodings (ISO-2022, UTF-7).
  for (;;) {
    char* outPtr = out.data() + used;
    std::size_t outLeft = out.size() - used;
    const bool flushCall = inLeft == 0;
    const std::size_t rc =
        flushCall ? ::iconv(static_cast<iconv_t>(cd.get()), nullptr, nullptr, &outPtr, &outLeft)
                  : ::iconv(static_cast<iconv_t>(cd.get()), &in, &inLeft, &outPtr, &outLeft);
    const int err = errno;
    used = static_cast<std::size_t>(outPtr - out.data());
    if (rc != static_cast<std::size_t>(-1)) {
      if (flushCall) {
        break;
      }
      continue;
    }
    if (err == E2BIG) {
      out.resize(out.size() * 2 + 16);
      continue;
    }
    if (flushCall) {
      break;
    }
    // EILSEQ: a unit that cannot be converted; EINVAL: the input ends inside a unit.
    const std::size_t pos = aInput.size() - inLeft;
    const std::size_t skip = err == EINVAL ? inLeft : std::max<std::size_t>(1, aSkip(pos));
    if (out.size() - used < aReplacement.size()) {
      out.resize(out.size() * 2 + aReplacement.size());
    }
    std::copy(aReplacement.begin(), aReplacement.end(),
              out.begin() + static_cast<std::ptrdiff_t>(used));
    used += aReplacement.size();
    const std::size_t step = std::min(skip, inLeft);
    in += step;
    inLeft -= step;
  }
  out.resize(used);
  return out;
}

bool IsUnicode16(int aCodePage) {
  return aCodePage == kCodePageUtf16Le || aCodePage == kCodePageUtf16Be;
}

// uchardet does not recognise UTF-16 without a mark. Text in UTF-16 whose characters are mostly
// Latin has a zero in every other byte and almost none in the others.
int GuessMarklessUtf16(std::string_view aBytes) {
  if (aBytes.size() < 4 || aBytes.size() % 2 != 0) {
    return kCodePageNone;
  }
  const std::size_t pairs = std::min<std::size_t>(aBytes.size(), 8192) / 2;
  std::size_t evenZeros = 0;
  std::size_t oddZeros = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    evenZeros += aBytes[2 * i] == '\0';
    oddZeros += aBytes[2 * i + 1] == '\0';
  }
  if (oddZeros * 10 >= pairs * 4 && evenZeros * 20 < pairs) {
    return kCodePageUtf16Le;
  }
  if (evenZeros * 10 >= pairs * 4 && oddZeros * 20 < pairs) {
    return kCodePageUtf16Be;
  }
  return kCodePageNone;
}

bool IsValidUtf8(std::string_view aBytes) {
  for (std::size_t pos = 0; pos < aBytes.size();) {
    const std::size_t len = Utf8SequenceLength(aBytes, pos);
    if (len == 0) {
      return false;
    }
    pos += len;
  }
  return true;
}

// True when the bytes are valid UTF-8 and hold at least one character outside ASCII.
bool IsMultiByteUtf8(std::string_view aBytes) {
  bool multiByte = false;
  std::size_t pos = 0;
  while (pos < aBytes.size()) {
    if (static_cast<unsigned char>(aBytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const std::size_t len = Utf8SequenceLength(aBytes, pos);
    if (len == 0) {
      return false;
    }
    multiByte = true;
    pos += len;
  }
  return multiByte;
}

rCharsetInfo InfoFor(int aCodePage) {
  for (const auto& entry : kCharsetNames) {
    if (entry.CodePage == aCodePage) {
      return {std::string(entry.Name), aCodePage, ""};
    }
  }
  return {};
}

}  // namespace

int CodePageFromCharsetName(std::string_view aName) {
  for (const auto& entry : kCharsetNames) {
    if (EqualsIgnoreAsciiCase(entry.Name, aName)) {
      return entry.CodePage;
    }
  }
  return kCodePageNone;
}

int GetBomLength(std::string_view aBytes) {
  const auto starts = [&](std::string_view mark) { return aBytes.substr(0, mark.size()) == mark; };
  if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
    return 2;
  }
  if (starts("\xEF\xBB\xBF")) {
    return 3;
  }
  if (starts(std::string_view("\0\0\xFE\xFF", 4))) {
    return 4;
  }
  return 0;
}

rCharsetInfo DetectCharset(std::string_view aBytes) {
  // A mark names its encoding for certain; the detector would only say "UTF-16".
  if (aBytes.starts_with("\xEF\xBB\xBF")) {
    return InfoFor(kCodePageUtf8);
  }
  if (aBytes.starts_with("\xFF\xFE")) {
    return InfoFor(kCodePageUtf16Le);
  }
  if (aBytes.starts_with("\xFE\xFF")) {
    return InfoFor(kCodePageUtf16Be);
  }
  // Mark-less UTF-16 first: uchardet takes its zero bytes for some 8-bit charset.
  if (const int utf16 = GuessMarklessUtf16(aBytes); utf16 != kCodePageNone) {
    return InfoFor(utf16);
  }
  // Zero bytes run all through binary files, and uchardet would still name a charset for them.
  // A stray one in a text file (a paste gone wrong, a tool's marker) leaves the rest valid UTF-8.
  const std::string_view head = aBytes.substr(0, 8192);
  if (const auto zeros = std::count(head.begin(), head.end(), '\0'); zeros > 0) {
    if (static_cast<std::size_t>(zeros) * 100 > head.size() || !IsValidUtf8(aBytes)) {
      return {};
    }
    return InfoFor(kCodePageUtf8);
  }
  // Valid UTF-8 with at least one multi-byte sequence is UTF-8: text in a legacy 8-bit charset
  // almost never forms valid sequences throughout. Deciding it here spares the statistical
  // probers, which cost about a second per 10 MB of non-ASCII text.
  if (IsMultiByteUtf8(aBytes)) {
    return InfoFor(kCodePageUtf8);
  }
  std::unique_ptr<uchardet, void (*)(uchardet_t)> detector(uchardet_new(), uchardet_delete);
  if (detector == nullptr) {
    return {};
  }
  uchardet_reset(detector.get());
  uchardet_handle_data(detector.get(), aBytes.data(), aBytes.size());
  uchardet_data_end(detector.get());
  const std::string name = uchardet_get_charset(detector.get());
  if (name.empty()) {
    return {};
  }
  // A charset we have no Windows number for is still text: 0 keeps it apart from "nothing".
  const int codePage = CodePageFromCharsetName(name);
  return {name, codePage == kCodePageNone ? 0 : codePage, ""};
}

rCharsetInfo DetectFileCharset(const std::string& aFileName) {
  return DetectCharset(ReadFileBytes(aFileName));
}

TTextEncoding CharsetToEncoding(const rCharsetInfo& aCharset) {
  switch (aCharset.CodePage) {
    case kCodePageUtf16Le:
      return {kCodePageUtf16Le, "UTF-16LE"};
    case kCodePageUtf16Be:
      return {kCodePageUtf16Be, "UTF-16BE"};
    case kCodePageAscii:
      return {kCodePageAscii, "ASCII"};
    case kCodePageUtf7:
      return {kCodePageUtf7, "UTF-7"};
    case kCodePageUtf8:
      return {kCodePageUtf8, "UTF-8"};
    default:
      break;
  }
  if (aCharset.CodePage != kCodePageNone) {
    if (!aCharset.Name.empty() && IconvKnows(aCharset.Name)) {
      return {aCharset.CodePage, aCharset.Name};
    }
    const rCharsetInfo known = InfoFor(aCharset.CodePage);
    if (!known.Name.empty() && IconvKnows(known.Name)) {
      return {aCharset.CodePage, known.Name};
    }
  }
  return {kCodePageWindows1252, "WINDOWS-1252"};
}

std::string_view GetEncodingPreamble(const TTextEncoding& aEncoding) {
  if (aEncoding.CodePage == kCodePageUtf16Le) {
    return "\xFF\xFE";
  }
  if (aEncoding.CodePage == kCodePageUtf16Be) {
    return "\xFE\xFF";
  }
  return {};
}

std::string SanitizeUtf8(std::string_view aBytes) {
  std::size_t pos = 0;
  while (pos < aBytes.size()) {
    const std::size_t len = Utf8SequenceLength(aBytes, pos);
    if (len == 0) {
      break;
    }
    pos += len;
  }
  if (pos == aBytes.size()) {
    return std::string(aBytes);
  }
  std::string out(aBytes.substr(0, pos));
  while (pos < aBytes.size()) {
    const std::size_t len = Utf8SequenceLength(aBytes, pos);
    if (len == 0) {
      out += kReplacementUtf8;
      ++pos;
    } else {
      out.append(aBytes.substr(pos, len));
      pos += len;
    }
  }
  return out;
}

std::string DecodeBytes(std::string_view aBytes, const TTextEncoding& aEncoding) {
  if (aEncoding.CodePage == kCodePageUtf8) {
    return SanitizeUtf8(aBytes);
  }
  const std::size_t unit = IsUnicode16(aEncoding.CodePage) ? 2 : 1;
  return IconvConvert(aBytes, aEncoding.IconvName, "UTF-8", kReplacementUtf8,
                      [unit](std::size_t) { return unit; });
}

std::string EncodeText(std::string_view aUtf8, const TTextEncoding& aEncoding) {
  const std::string text = SanitizeUtf8(aUtf8);
  if (aEncoding.CodePage == kCodePageUtf8) {
    return text;
  }
  // Every character is valid now, so a failure means the encoding cannot hold it: skip the
  // whole character.
  return IconvConvert(text, "UTF-8", aEncoding.IconvName, "?", [&text](std::size_t aPos) {
    return std::max<std::size_t>(1, Utf8SequenceLength(text, aPos));
  });
}

std::string BytesToTextAutoDetect(std::string_view aBytes) {
  const TTextEncoding encoding = CharsetToEncoding(DetectCharset(aBytes));
  return DecodeBytes(aBytes.substr(static_cast<std::size_t>(GetBomLength(aBytes))), encoding);
}

std::string LoadTextFileAutoDetect(const std::string& aFileName) {
  return BytesToTextAutoDetect(ReadFileBytes(aFileName));
}

bool IsTextFile(const std::string& aFileName) {
  if (!IsExistingFile(aFileName)) {
    return false;
  }
  const TMappedFile file(aFileName);
  if (file.Size() == 0) {
    return true;
  }
  const std::string_view bytes(file.Content(), static_cast<std::size_t>(file.Size()));
  return DetectCharset(bytes).CodePage != kCodePageNone;
}

}  // namespace tesselo
