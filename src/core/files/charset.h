#pragma once

#include <string>
#include <string_view>

namespace tesselo {

// Windows code page numbers are kept as the program's charset ids because documents remember
// them and the save path chooses the encoding from them.
inline constexpr int kCodePageNone = -1;
inline constexpr int kCodePageUtf16Le = 1200;
inline constexpr int kCodePageUtf16Be = 1201;
inline constexpr int kCodePageAscii = 20127;
inline constexpr int kCodePageUtf7 = 65000;
inline constexpr int kCodePageUtf8 = 65001;
inline constexpr int kCodePageWindows1252 = 1252;

// The detector's answer. CodePage is kCodePageNone when nothing was detected; Name is the
// detector's own charset name (shown to the user as it stands).
struct rCharsetInfo {
  std::string Name;
  int CodePage = kCodePageNone;
  std::string Language;

  bool operator==(const rCharsetInfo&) const = default;
};

// How text is turned into bytes and back: the code page and the iconv name that converts it.
struct TTextEncoding {
  int CodePage = kCodePageUtf8;
  std::string IconvName = "UTF-8";

  bool operator==(const TTextEncoding&) const = default;
};

// Detects the charset of a whole buffer. A byte-order mark decides by itself; otherwise uchardet
// does, with a check for mark-less UTF-16 that it does not recognise. Safe to call from any
// thread (each call has its own detector).
rCharsetInfo DetectCharset(std::string_view aBytes);
rCharsetInfo DetectFileCharset(const std::string& aFileName);

// The code page for a charset name the detector reports ("WINDOWS-1251" -> 1251); -1 if unknown.
int CodePageFromCharsetName(std::string_view aName);

// 1200, 1201, 20127, 65000 and 65001 map to their Unicode/ASCII encodings; every legacy code page
// that the detector reports converts with its own table; anything else (nothing detected, or a
// charset we cannot convert) falls back to windows-1252, the ANSI code page of Western systems.
TTextEncoding CharsetToEncoding(const rCharsetInfo& aCharset);

// 2 for FF FE or FE FF, 3 for EF BB BF, 4 for 00 00 FE FF, else 0.
int GetBomLength(std::string_view aBytes);

// The byte-order mark written before text in this encoding: FF FE / FE FF for UTF-16, nothing
// for every other encoding (UTF-8 is written without a mark).
std::string_view GetEncodingPreamble(const TTextEncoding& aEncoding);

// Bytes to UTF-8. Sequences that are not valid in the encoding become U+FFFD; nothing throws.
std::string DecodeBytes(std::string_view aBytes, const TTextEncoding& aEncoding);

// UTF-8 to bytes. Characters the encoding cannot hold become "?"; invalid UTF-8 in the input is
// treated as U+FFFD.
std::string EncodeText(std::string_view aUtf8, const TTextEncoding& aEncoding);

// Replaces every invalid UTF-8 sequence by U+FFFD; returns the input unchanged when it is valid.
std::string SanitizeUtf8(std::string_view aBytes);

// Detects, skips the byte-order mark and decodes.
std::string BytesToTextAutoDetect(std::string_view aBytes);
std::string LoadTextFileAutoDetect(const std::string& aFileName);

// True for an empty file, else whether the detector recognised a charset.
bool IsTextFile(const std::string& aFileName);

}  // namespace tesselo
