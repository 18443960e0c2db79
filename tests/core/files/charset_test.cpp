/*
 * Tests the encoding layer used to open files. It covers byte-order marks and mapping charset
 * descriptions to code pages and iconv names. It also covers detecting an encoding from bytes,
 * converting text with replacement of what cannot be converted, finding charset declarations in
 * HTML and CSS, and deciding whether a file is text. TempDir gives a test a fresh folder and
 * removes it with its contents on destruction.
 */
#include "core/files/charset.h"
#include "core/files/charset_declaration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/files/mapped_file.h"

namespace tesselo {
namespace {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tesselo-charset-XXXXXX").string();
    // mkdtemp fills in the trailing XXXXXX of the writable buffer in place and creates the folder,
    // so each TempDir gets its own name.
    FPath = ::mkdtemp(tmpl.data());
  }
  ~TempDir() { std::filesystem::remove_all(FPath); }
  std::string Write(const std::string& aName, std::string_view aBytes) const {
    const std::string path = (FPath / aName).string();
    std::ofstream(path, std::ios::binary) << aBytes;
    return path;
  }
  const std::filesystem::path& Path() const { return FPath; }

 private:
  std::filesystem::path FPath;
};

// Mixes multi-byte UTF-8 with ASCII markup and a CRLF line end; the "+" matters for UTF-7, where
// it opens an encoded run.
const std::string kSample =
    "Caf\xC3\xA9 na\xC3\xAFve \xE2\x80\x94 \xF0\x9F\x98\x80 <p class=\"x\">+1</p>\r\n";

TEST(Charset, BomLength) {
  // A plain literal holding zero bytes ends at the first zero, so this call sees only two bytes;
  // the later calls use an explicit length of 4. A mark cut short and empty input give 0.
  EXPECT_EQ(GetBomLength("\xFE\xFF\x00\x00"), 2);
  EXPECT_EQ(GetBomLength(std::string_view("\xFF\xFE\x00\x00", 4)), 2);
  EXPECT_EQ(GetBomLength(std::string_view("\x00\x00\xFE\xFF", 4)), 4);
  EXPECT_EQ(GetBomLength("\xEF\xBB\xBFx"), 3);
  EXPECT_EQ(GetBomLength("\xEF\xBB"), 0);
  EXPECT_EQ(GetBomLength("\xFF"), 0);
  EXPECT_EQ(GetBomLength(""), 0);
}

TEST(Charset, CharsetToEncodingKeepsTheNamedCodePages) {
  // Each Unicode code page and ASCII map to a fixed iconv name, and a known name keeps its code
  // page. An empty or unknown charset falls back to kCodePageWindows1252.
  EXPECT_EQ(CharsetToEncoding({"", 1200, ""}).IconvName, "UTF-16LE");
  EXPECT_EQ(CharsetToEncoding({"", 1201, ""}).IconvName, "UTF-16BE");
  EXPECT_EQ(CharsetToEncoding({"", 20127, ""}).IconvName, "ASCII");
  EXPECT_EQ(CharsetToEncoding({"", 65000, ""}).IconvName, "UTF-7");
  EXPECT_EQ(CharsetToEncoding({"", 65001, ""}).IconvName, "UTF-8");
  EXPECT_EQ(CharsetToEncoding({"WINDOWS-1251", 1251, ""}).CodePage, 1251);
  EXPECT_EQ(CharsetToEncoding({"KOI8-R", 20866, ""}).IconvName, "KOI8-R");
  EXPECT_EQ(CharsetToEncoding({}).CodePage, kCodePageWindows1252);
  EXPECT_EQ(CharsetToEncoding({"no-such-charset", 0, ""}).CodePage, kCodePageWindows1252);
}

// Each Unicode encoding, with and without its mark, must give the same text back through the
// detector and decoder that the editor uses to open a file.
TEST(Charset, UnicodeRoundTripsWithAndWithoutBom) {
  struct Case {
    int CodePage;
    bool WithBom;
    std::string_view Bom;
  };
  for (const Case& c :
       {Case{kCodePageUtf8, false, ""}, Case{kCodePageUtf8, true, "\xEF\xBB\xBF"},
        Case{kCodePageUtf16Le, false, ""}, Case{kCodePageUtf16Le, true, "\xFF\xFE"},
        Case{kCodePageUtf16Be, false, ""}, Case{kCodePageUtf16Be, true, "\xFE\xFF"}}) {
    SCOPED_TRACE(std::to_string(c.CodePage) + (c.WithBom ? " with BOM" : " without BOM"));
    const TTextEncoding encoding = CharsetToEncoding({"", c.CodePage, ""});
    const std::string text =
        kSample + "Some more ordinary words so that the detector has something to see.";
    // The mark is added by hand, so EncodeText must add none. The detector must report the same
    // code page with or without it, and decoding must give back the text without the mark.
    const std::string bytes = std::string(c.Bom) + EncodeText(text, encoding);
    EXPECT_EQ(DetectCharset(bytes).CodePage, c.CodePage);
    EXPECT_EQ(BytesToTextAutoDetect(bytes), text);
  }
}

TEST(Charset, AsciiAndUtf7RoundTrip) {
  const TTextEncoding ascii = CharsetToEncoding({"", kCodePageAscii, ""});
  EXPECT_EQ(EncodeText("plain text", ascii), "plain text");
  // Encoding to ASCII writes "?" for a character it lacks; decoding a byte above 0x7F gives the
  // replacement character.
  EXPECT_EQ(EncodeText("caf\xC3\xA9", ascii), "caf?");
  EXPECT_EQ(DecodeBytes("ab\xE9", ascii), "ab\xEF\xBF\xBD");
  EXPECT_EQ(DetectCharset("just ascii text").CodePage, kCodePageAscii);

  const TTextEncoding utf7 = CharsetToEncoding({"", kCodePageUtf7, ""});
  const std::string encoded = EncodeText(kSample, utf7);
  // No 0xC3 byte in the output shows the non-ASCII characters were shifted into UTF-7 runs.
  EXPECT_EQ(encoded.find('\xC3'), std::string::npos);
  EXPECT_EQ(DecodeBytes(encoded, utf7), kSample);
  EXPECT_EQ(DecodeBytes("Hi +AOk-", utf7), "Hi \xC3\xA9");
}

TEST(Charset, Windows1251IsDetectedAndDecodedAsItself) {
  // "Привет, как дела? Это русский текст для проверки кодировки." in windows-1251.
  const std::string utf8 =
      "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBA\xD0\xB0\xD0\xBA "
      "\xD0\xB4\xD0\xB5\xD0\xBB\xD0\xB0? "
      "\xD0\xAD\xD1\x82\xD0\xBE \xD1\x80\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9 "
      "\xD1\x82\xD0\xB5\xD0\xBA"
      "\xD1\x81\xD1\x82 \xD0\xB4\xD0\xBB\xD1\x8F "
      "\xD0\xBF\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB5\xD1\x80\xD0\xBA\xD0\xB8 "
      "\xD0\xBA\xD0\xBE\xD0\xB4\xD0\xB8\xD1\x80\xD0\xBE\xD0\xB2\xD0\xBA\xD0\xB8.";
  const TTextEncoding cp1251 = CharsetToEncoding({"WINDOWS-1251", 1251, ""});
  const std::string bytes = EncodeText(utf8, cp1251);
  // Six characters become six bytes, one per character in the single-byte code page.
  EXPECT_EQ(bytes.substr(0, 6), "\xCF\xF0\xE8\xE2\xE5\xF2");
  const rCharsetInfo detected = DetectCharset(bytes);
  EXPECT_EQ(detected.CodePage, 1251);
  EXPECT_EQ(detected.Name, "WINDOWS-1251");
  EXPECT_EQ(BytesToTextAutoDetect(bytes), utf8);
  // A character the code page lacks is written as "?", the rest survives.
  EXPECT_EQ(EncodeText("\xD0\xB4\xE2\x82\xAC\xC3\xA9", cp1251), "\xE4\x88?");
}

TEST(Charset, InvalidInputIsReplacedNotThrown) {
  // The literal is split so "b" is not read as a further hex digit. Each invalid byte, and a
  // sequence cut off at the end, becomes one replacement character, while an encoded surrogate
  // becomes one per byte.
  EXPECT_EQ(SanitizeUtf8("a\xFF"
                         "b\xC3"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  EXPECT_EQ(SanitizeUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate
  const TTextEncoding utf16 = CharsetToEncoding({"", kCodePageUtf16Le, ""});
  // The pair "a\0" decodes to "a", and the odd last byte becomes a replacement character rather
  // than being dropped.
  EXPECT_EQ(DecodeBytes(std::string_view("a\0b", 3), utf16),
            std::string("a") + "\xEF\xBF\xBD");  // odd length
  EXPECT_EQ(DetectCharset("").CodePage, kCodePageNone);
}

TEST(Charset, AStrayZeroByteLeavesTextTextButBinaryStaysBinary) {
  std::string page = "<p>caf\xC3\xA9 \xC3\x81</p>" + std::string(200, 'x');
  // The zero byte goes inside the first tag; the rest is valid UTF-8, so the page is still
  // detected as UTF-8.
  page.insert(3, 1, '\0');
  EXPECT_EQ(DetectCharset(page).CodePage, kCodePageUtf8);
  page += "\xFF";  // no longer valid UTF-8: a zero byte then means binary
  EXPECT_EQ(DetectCharset(page).CodePage, kCodePageNone);
  EXPECT_EQ(DetectCharset(std::string(50, 'a') + std::string(5, '\0')).CodePage, kCodePageNone);
}

TEST(CharsetDeclaration, FoundInMetaTagsAndStyleSheetsNotInComments) {
  struct TCase {
    std::string_view Text;
    std::string_view Value;  // empty: none found
  };
  // A commented-out meta tag is skipped for the next one. An element whose name only starts with
  // "meta", plain text, and "charset" as an attribute value all find nothing. Pos and Length cover
  // the value without its quotes.
  const TCase cases[] = {
      {"<html><head><meta charset=\"iso-8859-1\"><title>", "iso-8859-1"},
      {"<META CHARSET=windows-1252>", "windows-1252"},
      {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-15\">",
       "ISO-8859-15"},
      {"<meta name='x' charset = 'latin1' />", "latin1"},
      {"@charset \"iso-8859-1\";\nbody{}", "iso-8859-1"},
      {"<!-- <meta charset=\"koi8-r\"> --><meta charset=\"utf-8\">", "utf-8"},
      {"<metadata charset=\"x\"><p>charset=latin1</p>", ""},
      {"<meta name=\"charset\" content=\"a\">", ""},
  };
  for (const TCase& c : cases) {
    const auto found = FindCharsetDeclaration(c.Text);
    EXPECT_EQ(found ? c.Text.substr(found->Pos, found->Length) : std::string_view(), c.Value)
        << c.Text;
  }
  EXPECT_TRUE(IsUtf8CharsetName("UTF8"));
  EXPECT_FALSE(IsUtf8CharsetName("utf-16"));
}

TEST(Charset, Files) {
  TempDir dir;
  const std::string empty = dir.Write("empty.txt", "");
  std::string noise(4096, '\0');
  // A linear congruential generator with a fixed seed makes the same 4096 noise bytes on every
  // run, each the top byte of the state.
  std::uint32_t seed = 7;
  for (char& c : noise) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  const std::string binary = dir.Write("noise.bin", noise);
  const std::string executable = dir.Write("a.out", std::string("\x7F"
                                                                "ELF\x02\x01\x01",
                                                                7) +
                                                        std::string(2000, '\0') + "\x01\x9C\xFE");
  // The file starts with the UTF-8 mark, which LoadTextFileAutoDetect is expected to strip.
  const std::string text = dir.Write("text.html", "\xEF\xBB\xBF" + kSample);
  EXPECT_TRUE(IsTextFile(empty));
  EXPECT_FALSE(IsTextFile(binary));
  EXPECT_TRUE(IsTextFile(text));
  EXPECT_EQ(LoadTextFileAutoDetect(text), kSample);
  EXPECT_EQ(LoadTextFileAutoDetect(empty), "");
  EXPECT_EQ(DetectFileCharset(text).CodePage, kCodePageUtf8);

  const std::string missing = (dir.Path() / "missing.txt").string();
  EXPECT_FALSE(IsTextFile(missing));
  try {
    ReadFileBytes(missing);
    FAIL() << "a missing file must raise";
  } catch (const EFileError& e) {
    EXPECT_EQ(std::string(e.what()), "File \"" + missing + "\" does not exists.");
  }
  // Mapping an empty file gives a null content pointer and a size of zero.
  const TMappedFile mappedEmpty(empty);
  EXPECT_EQ(mappedEmpty.Content(), nullptr);
  EXPECT_EQ(mappedEmpty.Size(), 0);
  // IsExistingFile is expected to be false for a folder path.
  EXPECT_FALSE(IsExistingFile(dir.Path().string()));
}

}  // namespace
}  // namespace tesselo
