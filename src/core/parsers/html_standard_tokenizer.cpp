/*
 * Tokenizes UTF-8 HTML text the way the HTML standard's tokenizer does and reports what it finds
 * to an IHtmlTokenSink as byte spans: text runs, tags with their attributes, comments, doctypes,
 * parse errors and the end of input. Run is a single loop in which Next decodes one character,
 * moving FCur onto it and FPos past it, and a switch on FState decides what that character means;
 * a state that must look at the same character again calls Reconsume and changes state. Text is
 * never copied; it is collected as one pending span and flushed before any other token, so the
 * sink sees everything in text order. The sink can switch the content state through SetState and
 * tells the tokenizer through InForeignContent whether CDATA sections are allowed. Named character
 * references are found in a table sorted by name.
 */
#include "core/parsers/html_standard_tokenizer.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <unordered_set>

#include "core/parsers/html_named_char_refs.h"
#include "core/parsers/utf8_chars.h"

namespace tesselo {

using TErr = THtmlTokenizerError;

// Every state of the tokenizer's machine. SetState can select only the five content states; Run
// reaches all the others as characters arrive.
enum class THtmlStandardTokenizer::TS : std::uint8_t {
  Data,
  Rcdata,
  Rawtext,
  ScriptData,
  Plaintext,
  TagOpen,
  EndTagOpen,
  TagName,
  RcdataLessThan,
  RcdataEndTagOpen,
  RcdataEndTagName,
  RawtextLessThan,
  RawtextEndTagOpen,
  RawtextEndTagName,
  ScriptLessThan,
  ScriptEndTagOpen,
  ScriptEndTagName,
  ScriptEscapeStart,
  ScriptEscapeStartDash,
  ScriptEscaped,
  ScriptEscapedDash,
  ScriptEscapedDashDash,
  ScriptEscapedLessThan,
  ScriptEscapedEndTagOpen,
  ScriptEscapedEndTagName,
  ScriptDoubleEscapeStart,
  ScriptDoubleEscaped,
  ScriptDoubleEscapedDash,
  ScriptDoubleEscapedDashDash,
  ScriptDoubleEscapedLessThan,
  ScriptDoubleEscapeEnd,
  BeforeAttrName,
  AttrName,
  AfterAttrName,
  BeforeAttrValue,
  AttrValueDouble,
  AttrValueSingle,
  AttrValueUnquoted,
  AfterAttrValueQuoted,
  SelfClosingStartTag,
  BogusComment,
  CommentStart,
  CommentStartDash,
  Comment,
  CommentLessThan,
  CommentLessThanBang,
  CommentLessThanBangDash,
  CommentLessThanBangDashDash,
  CommentEndDash,
  CommentEnd,
  CommentEndBang,
  Doctype,
  BeforeDoctypeName,
  DoctypeName,
  AfterDoctypeName,
  AfterDoctypePublicKeyword,
  BeforeDoctypePublicId,
  DoctypePublicIdDouble,
  DoctypePublicIdSingle,
  AfterDoctypePublicId,
  BetweenDoctypePublicAndSystemIds,
  AfterDoctypeSystemKeyword,
  BeforeDoctypeSystemId,
  DoctypeSystemIdDouble,
  DoctypeSystemIdSingle,
  AfterDoctypeSystemId,
  BogusDoctype,
  CdataSection,
  CdataSectionBracket,
  CdataSectionEnd,
};

namespace {

namespace refs = named_char_refs;

// Error code strings indexed by the numeric value of THtmlTokenizerError, so their order here must
// match the enum's order entry for entry.
constexpr std::array<std::string_view, 47> kErrorCodes{
    "control-character-in-input-stream",
    "noncharacter-in-input-stream",
    "end-tag-with-attributes",
    "end-tag-with-trailing-solidus",
    "unexpected-solidus-in-tag",
    "unexpected-null-character",
    "unexpected-question-mark-instead-of-tag-name",
    "invalid-first-character-of-tag-name",
    "unexpected-equals-sign-before-attribute-name",
    "missing-end-tag-name",
    "unexpected-character-in-attribute-name",
    "unknown-named-character-reference",
    "missing-semicolon-after-character-reference",
    "unexpected-character-after-doctype-system-identifier",
    "unexpected-character-in-unquoted-attribute-value",
    "eof-before-tag-name",
    "eof-in-tag",
    "missing-attribute-value",
    "missing-whitespace-between-attributes",
    "missing-whitespace-after-doctype-public-keyword",
    "missing-whitespace-between-doctype-public-and-system-identifiers",
    "missing-whitespace-after-doctype-system-keyword",
    "missing-quote-before-doctype-public-identifier",
    "missing-quote-before-doctype-system-identifier",
    "missing-doctype-public-identifier",
    "missing-doctype-system-identifier",
    "abrupt-doctype-public-identifier",
    "abrupt-doctype-system-identifier",
    "cdata-in-html-content",
    "incorrectly-opened-comment",
    "eof-in-script-html-comment-like-text",
    "eof-in-doctype",
    "nested-comment",
    "abrupt-closing-of-empty-comment",
    "eof-in-comment",
    "incorrectly-closed-comment",
    "eof-in-cdata",
    "absence-of-digits-in-numeric-character-reference",
    "null-character-reference",
    "surrogate-character-reference",
    "character-reference-outside-unicode-range",
    "control-character-reference",
    "noncharacter-character-reference",
    "missing-whitespace-before-doctype-name",
    "missing-doctype-name",
    "invalid-character-sequence-after-doctype-name",
    "duplicate-attribute",
};
// Keeps table and enum the same length, as long as DuplicateAttribute stays the last enumerator:
// an error added before it without a string here fails to compile.
static_assert(kErrorCodes.size() == static_cast<std::size_t>(TErr::DuplicateAttribute) + 1);

// CR is included although Next turns every CR it reads into a line feed; it matters only for
// values that do not come from Next, such as decoded numeric references.
bool IsSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}
bool IsAlpha(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char32_t c) {
  return c >= '0' && c <= '9';
}
bool IsHexDigit(char32_t c) {
  // OR-ing 0x20 folds ASCII capitals onto lower case, so 'A'..'F' and 'a'..'f' pass the same range
  // test.
  return IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
bool IsAlnum(char32_t c) {
  return IsAlpha(c) || IsDigit(c);
}
// Only ASCII capitals change; every other character, non-ASCII letters included, passes through
// unchanged.
char32_t Lower(char32_t c) {
  return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
}
// U+FDD0..U+FDEF plus the last two code points of every plane. Masking off the low bit maps both
// xFFFE and xFFFF onto 0xFFFE, e.g. 0x1FFFF & 0xFFFE == 0xFFFE, and the upper bound keeps values
// beyond U+10FFFF out.
bool IsNoncharacter(char32_t c) {
  return (c >= 0xFDD0 && c <= 0xFDEF) || ((c & 0xFFFE) == 0xFFFE && c <= 0x10FFFF);
}
// Controls other than ASCII white space and NULL.
bool IsBadControl(char32_t c) {
  // DEL and the C1 range count here as well as the C0 controls.
  return (c < 0x20 && c != 0 && !IsSpace(c)) || (c >= 0x7F && c <= 0x9F);
}

void AppendUtf8(std::string& aOut, char32_t c) {
  Utf8Append(aOut, static_cast<std::uint32_t>(c));
}

// Names and values lie back to back in one shared character block. An entry holds the name's
// offset and length, and CharRef reads the value right after the name.
std::string_view EntryName(const refs::TEntry& aEntry) {
  return {refs::kText + aEntry.Offset, aEntry.NameLength};
}

// Binary search, so kEntries must stay sorted by name in plain byte order. Returns null unless the
// whole name matches; a prefix is not enough.
const refs::TEntry* FindNamedRef(std::string_view aName) {
  const auto* end = std::end(refs::kEntries);
  const auto* it = std::lower_bound(
      std::begin(refs::kEntries), end, aName,
      [](const refs::TEntry& aEntry, std::string_view aKey) { return EntryName(aEntry) < aKey; });
  return it != end && EntryName(*it) == aName ? it : nullptr;
}

// The C1 controls a numeric reference names stand for what windows-1252 makes of those bytes.
constexpr std::array<std::uint16_t, 32> kC1Replacements{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

// Looks the error up by its position in kErrorCodes.
std::string_view HtmlTokenizerErrorCode(THtmlTokenizerError aError) {
  return kErrorCodes[static_cast<std::size_t>(aError)];
}

// Linear search returning the first attribute whose name matches exactly. The tokenizer stores
// lowercased names, so aName must be lower case to find them.
const THtmlStdAttr* THtmlStdTag::Attr(std::string_view aName) const {
  for (const auto& attr : Attrs) {
    if (attr.Name == aName) {
      return &attr;
    }
  }
  return nullptr;
}

// Keeps a view of aText and a reference to aSink, so both must outlive the tokenizer. Reading
// starts in the data state.
THtmlStandardTokenizer::THtmlStandardTokenizer(std::string_view aText, IHtmlTokenSink& aSink)
    : FText(aText), FSink(aSink), FState(TS::Data) {}

// Maps the public content states onto internal ones. A call made from inside OnTag takes effect,
// because EmitTag sets the data state before it calls OnTag.
void THtmlStandardTokenizer::SetState(TState aState) {
  switch (aState) {
    case TState::Data:
      FState = TS::Data;
      break;
    case TState::Rcdata:
      FState = TS::Rcdata;
      break;
    case TState::Rawtext:
      FState = TS::Rawtext;
      break;
    case TState::ScriptData:
      FState = TS::ScriptData;
      break;
    case TState::Plaintext:
      FState = TS::Plaintext;
      break;
  }
}

// Reads one character: FCur is set to where it starts and FPos moves past it, both as byte offsets
// into the text. At the end it returns kEof with FCur equal to the text size, and it can be called
// there again.
char32_t THtmlStandardTokenizer::Next() {
  FCur = FPos;
  const auto size = static_cast<std::int32_t>(FText.size());
  if (FPos >= size) {
    return kEof;
  }
  char32_t c = Byte(FPos);
  // A byte of 0x80 or more that Utf8CharLen measures as one byte cannot stand alone in UTF-8. It
  // reads as U+FFFD, and reading goes on with the next byte.
  if (c >= 0x80) {
    const char* at = FText.data() + FPos;
    const std::size_t length = Utf8CharLen(at, FText.data() + FText.size());
    c = length == 1 ? 0xFFFD : Utf8Decode(at, length);
    FPos += static_cast<std::int32_t>(length);
  } else {
    ++FPos;
  }
  if (c == '\r') {
    // CR LF and a lone CR are one line feed, at the CR's place.
    if (FPos < size && Byte(FPos) == '\n') {
      ++FPos;
    }
    return '\n';
  }
  // Reconsumed characters come through here again. FCheckedTo holds the furthest start already
  // checked, so each stream error is reported once per position.
  if (FCur > FCheckedTo) {
    FCheckedTo = FCur;
    // A cheap range test first: only C0 controls, DEL and non-ASCII characters get the full
    // checks.
    if (c >= 0x7F || c < 0x20) {
      if (IsBadControl(c)) {
        Error(TErr::ControlCharacterInInputStream);
      } else if (c >= 0xFDD0 && IsNoncharacter(c)) {
        Error(TErr::NoncharacterInInputStream);
      }
    }
  }
  return c;
}

// The problem covers the one character at aPos, its length taken from the UTF-8 bytes there, or is
// empty when aPos is at the end of the text.
void THtmlStandardTokenizer::Error(THtmlTokenizerError aError, std::int32_t aPos) {
  const auto size = static_cast<std::int32_t>(FText.size());
  const std::int32_t end = aPos < size
                               ? aPos + static_cast<std::int32_t>(Utf8CharLen(
                                            FText.data() + aPos, FText.data() + FText.size()))
                               : aPos;
  FSink.OnError(aError, aPos, end);
}

// Compares raw bytes starting at aFrom. When the match ignores case, only the text side is
// lowered, so aWord must be written in lower case. Returns false when the word would run past the
// end.
bool THtmlStandardTokenizer::LookAhead(std::int32_t aFrom, std::string_view aWord,
                                       bool aCaseSensitive) const {
  if (aFrom < 0 || static_cast<std::size_t>(aFrom) + aWord.size() > FText.size()) {
    return false;
  }
  for (std::size_t i = 0; i < aWord.size(); ++i) {
    char32_t c = FText[static_cast<std::size_t>(aFrom) + i];
    if (!aCaseSensitive) {
      c = Lower(c);
    }
    if (c != static_cast<char32_t>(aWord[i])) {
      return false;
    }
  }
  return true;
}

// The pending run: FTextStart is its first byte (−1 when there is none), FTextEnd its end, and
// FTextSolid the first character that is not white space (−1 while all of it is). aStart matters
// only for the first call and for the first solid character; every call moves the end to aEnd.
// Example: " " at 0..1 and then "a" at 1..2 give start 0, solid 1, end 2.
void THtmlStandardTokenizer::AppendText(std::int32_t aStart, std::int32_t aEnd, bool aSpace) {
  if (FTextStart < 0) {
    FTextStart = aStart;
    FTextSolid = -1;
  }
  if (!aSpace && FTextSolid < 0) {
    FTextSolid = aStart;
  }
  FTextEnd = aEnd;
}

void THtmlStandardTokenizer::AppendCurrent(char32_t c) {
  AppendText(FCur, FPos, IsSpace(c));
}

// Passes the sink the run plus where its first non-space character starts, or its end when the run
// is all white space. For "\n  ab" at offset 0 that is (0, 5, 3).
void THtmlStandardTokenizer::FlushText() {
  if (FTextStart >= 0) {
    FSink.OnText(FTextStart, FTextEnd, FTextSolid < 0 ? FTextEnd : FTextSolid);
    FTextStart = -1;
  }
}

// One FTag is reused for every tag. This clears it for a tag whose "<" is at aStart, together with
// the name set used for duplicate checks.
void THtmlStandardTokenizer::StartTag(bool aIsEnd, std::int32_t aStart) {
  FTag.IsEnd = aIsEnd;
  FTag.SelfClosing = false;
  FTag.Name.clear();
  FTag.Attrs.clear();
  FTag.Start = aStart;
  FInAttr = false;
  FAttrNames.clear();
}

// Closes any attribute still open, then starts a new one at the current character. The value
// positions stay −1 until a value is seen.
void THtmlStandardTokenizer::StartAttr() {
  FinishAttr();
  FInAttr = true;
  FDropAttr = false;
  FAttr.Name.clear();
  FAttr.Value.clear();
  FAttr.NameStart = FCur;
  FAttr.NameEnd = FCur;
  FAttr.ValueStart = -1;
  FAttr.ValueEnd = -1;
}

// Runs once the name is complete, with FCur on the character that ends it. Below 16 stored
// attributes a linear scan finds duplicates. From then on a hash set of the names is built once,
// and FinishAttr keeps it current. A duplicate is still read to its end, value included, but
// FDropAttr keeps it out of the tag.
void THtmlStandardTokenizer::LeaveAttrName() {
  FAttr.NameEnd = FCur;
  bool duplicate = false;
  if (FTag.Attrs.size() < 16) {
    duplicate = FTag.Attr(FAttr.Name) != nullptr;
  } else {
    if (FAttrNames.empty()) {
      for (const auto& attr : FTag.Attrs) {
        FAttrNames.insert(attr.Name);
      }
    }
    duplicate = FAttrNames.contains(FAttr.Name);
  }
  if (duplicate) {
    // The browser keeps the first; the problem's place is the name written again.
    FSink.OnError(TErr::DuplicateAttribute, FAttr.NameStart, FCur);
    FDropAttr = true;
  }
}

// FInAttr makes repeated calls harmless, so callers may close an attribute before starting another
// or before emitting. A name joins the set only once the set exists.
void THtmlStandardTokenizer::FinishAttr() {
  if (!FInAttr) {
    return;
  }
  FInAttr = false;
  if (FDropAttr) {
    return;
  }
  if (!FAttrNames.empty()) {
    FAttrNames.insert(FAttr.Name);
  }
  FTag.Attrs.push_back(FAttr);
}

// Order matters here. The last attribute is stored and pending text flushed before the sink sees
// the tag, and FTag.End lies just past the ">". Only start tags update FLastStartTag, which the
// appropriate end tag test compares against.
void THtmlStandardTokenizer::EmitTag() {
  FinishAttr();
  FTag.End = FPos;
  FlushText();
  if (FTag.IsEnd) {
    if (!FTag.Attrs.empty()) {
      Error(TErr::EndTagWithAttributes);
    }
    if (FTag.SelfClosing) {
      Error(TErr::EndTagWithTrailingSolidus);
    }
  } else {
    FLastStartTag = FTag.Name;
  }
  FState = TS::Data;
  FSink.OnTag(FTag);
}

// A comment carries only its span: from its "<" to past the closing ">", or to the end of the
// text.
void THtmlStandardTokenizer::EmitComment(std::int32_t aEnd) {
  FlushText();
  FSink.OnComment(FCommentStart, aEnd);
}

// FDoctype was filled while its characters were read; only its end is set here.
void THtmlStandardTokenizer::EmitDoctype(std::int32_t aEnd) {
  FlushText();
  FDoctype.End = aEnd;
  FSink.OnDoctype(FDoctype);
}

// Decides whether "</name" inside RCDATA, raw text or script closes it. The name read so far must
// equal the last start tag's name, and before any start tag nothing closes. After "<title>",
// "</title>" closes but "</b>" stays text.
bool THtmlStandardTokenizer::IsAppropriateEndTag() const {
  return !FLastStartTag.empty() && FTag.Name == FLastStartTag;
}

void THtmlStandardTokenizer::AppendToAttrValue(char32_t c) {
  AppendUtf8(FAttr.Value, c);
}

// Called with the "&" just read; reads the reference and leaves the tokenizer in the state it
// was in, its text or attribute value extended.
void THtmlStandardTokenizer::CharRef(bool aInAttribute) {
  // Position of the "&"; every outcome's span starts here.
  const std::int32_t amp = FCur;
  // Keeps the source bytes as they are: copied into the attribute value, or added to the text run.
  const auto literal = [&](std::int32_t aEnd) {
    if (aInAttribute) {
      FAttr.Value.append(
          FText.substr(static_cast<std::size_t>(amp), static_cast<std::size_t>(aEnd - amp)));
    } else {
      AppendText(amp, aEnd, false);
    }
  };
  // In an attribute the replacement text is appended. In text only the source span is recorded, so
  // aValue is not used there.
  const auto decoded = [&](std::int32_t aEnd, std::string_view aValue) {
    if (aInAttribute) {
      FAttr.Value += aValue;
    } else {
      AppendText(amp, aEnd, false);
    }
  };
  const auto size = static_cast<std::int32_t>(FText.size());
  // Bytes after the "&" are read directly rather than through Next, so FPos does not move until
  // the outcome is known.
  const char32_t first = amp + 1 < size ? Byte(amp + 1) : kEof;
  if (IsAlnum(first)) {
    // The run of ASCII letters and digits that could be a name.
    std::int32_t end = amp + 1;
    while (end < size && IsAlnum(Byte(end))) {
      ++end;
    }
    const std::int32_t count = end - (amp + 1);
    std::string name;
    // Only the first 32 bytes of the run are copied into name.
    for (std::int32_t i = amp + 1; i < amp + 1 + std::min<std::int32_t>(count, 32); ++i) {
      name.push_back(static_cast<char>(Byte(i)));
    }
    // With ";" the whole run of letters and digits must be the name; without it only the old
    // names are taken, the longest that starts the run.
    if (end < size && Byte(end) == ';' &&
        count <= static_cast<std::int32_t>(refs::kMaxNameLength)) {
      // On an exact match FPos moves past the ";" and FCur onto it.
      if (const auto* entry = FindNamedRef(name)) {
        FPos = end + 1;
        FCur = end;
        decoded(FPos, {refs::kText + entry->Offset + entry->NameLength,
                       static_cast<std::size_t>(entry->ValueLength & ~refs::kLegacyBit)});
        return;
      }
    }
    // Longest old name first. For "&copyx" in text, with "copy" held as an old name, the lengths
    // try "copyx" and then "copy", which matches. FPos stops after "copy", so "x" is read next as
    // plain text.
    for (std::int32_t length =
             std::min<std::int32_t>(count, static_cast<std::int32_t>(refs::kMaxLegacyNameLength));
         length > 0; --length) {
      const auto* entry = FindNamedRef(std::string_view(name).substr(0, length));
      // Only entries flagged with kLegacyBit may match without ";". The flag is stored in the
      // value length and masked off before the value is used.
      if (entry == nullptr || (entry->ValueLength & refs::kLegacyBit) == 0) {
        continue;
      }
      const std::int32_t after = amp + 1 + length;
      FPos = after;
      FCur = after - 1;
      const char32_t next = after < size ? Byte(after) : kEof;
      if (aInAttribute && (next == '=' || IsAlnum(next))) {
        literal(after);  // an old name followed by more of a word is a query string, not a name
        return;
      }
      // The error lands on the character after the name, where the ";" was expected.
      Error(TErr::MissingSemicolonAfterCharacterReference, after);
      decoded(after, {refs::kText + entry->Offset + entry->NameLength,
                      static_cast<std::size_t>(entry->ValueLength & ~refs::kLegacyBit)});
      return;
    }
    // No name: the letters and digits stay text, and a ";" after them says one was meant.
    FPos = end;
    // FCur rests on the last character of the run, and FPos after it.
    FCur = end - 1;
    literal(end);
    if (end < size && Byte(end) == ';') {
      Error(TErr::UnknownNamedCharacterReference, end);
    }
    return;
  }
  // A "&" followed by anything else is a plain "&". FPos already sits after it, so the next
  // character is read normally.
  if (first != '#') {
    literal(amp + 1);
    return;
  }
  // Numeric reference: digits are read straight from the bytes, after an optional "x" or "X".
  std::int32_t p = amp + 2;
  const bool hex = p < size && (Byte(p) == 'x' || Byte(p) == 'X');
  if (hex) {
    ++p;
  }
  const std::int32_t digitsStart = p;
  std::uint32_t value = 0;
  while (p < size && (hex ? IsHexDigit(Byte(p)) : IsDigit(Byte(p)))) {
    const char32_t d = Byte(p);
    const std::uint32_t digit = IsDigit(d) ? d - '0' : (d | 0x20) - 'a' + 10;
    // Once the value passes U+10FFFF it stops growing, so no number of digits can overflow.
    // "&#99999999999" ends above 0x10FFFF and is reported as out of range.
    value = value > 0x10FFFF ? value : value * (hex ? 16 : 10) + digit;
    ++p;
  }
  // With no digits, "&#" or "&#x" stays literal and reading continues at p.
  if (p == digitsStart) {
    Error(TErr::AbsenceOfDigitsInNumericCharacterReference, p);
    FPos = p;
    FCur = p - 1;
    literal(p);
    return;
  }
  std::int32_t end = p;
  // A missing ";" is reported at the first character after the digits, and that character is not
  // consumed.
  if (p < size && Byte(p) == ';') {
    end = p + 1;
  } else {
    Error(TErr::MissingSemicolonAfterCharacterReference, p);
  }
  FPos = end;
  FCur = end - 1;
  // Zero, values beyond Unicode and surrogates become U+FFFD. Noncharacters and controls are
  // reported but kept, except C1 values the table maps, which take the mapped code point. CR is
  // reported as a control even though IsBadControl leaves it out as white space.
  char32_t cp = value;
  if (value == 0) {
    Error(TErr::NullCharacterReference, end);
    cp = 0xFFFD;
  } else if (value > 0x10FFFF) {
    Error(TErr::CharacterReferenceOutsideUnicodeRange, end);
    cp = 0xFFFD;
  } else if (value >= 0xD800 && value <= 0xDFFF) {
    Error(TErr::SurrogateCharacterReference, end);
    cp = 0xFFFD;
  } else if (IsNoncharacter(value)) {
    Error(TErr::NoncharacterCharacterReference, end);
  } else if (value == 0x0D || IsBadControl(value)) {
    Error(TErr::ControlCharacterReference, end);
    // The index is the offset into the C1 range; a zero entry has no mapping, so the control
    // stays.
    if (value >= 0x80 && value <= 0x9F && kC1Replacements[value - 0x80] != 0) {
      cp = kC1Replacements[value - 0x80];
    }
  }
  // In text a numeric reference to white space, such as "&#32;", counts as white space for the
  // run's first solid character. Named references always count as solid.
  if (aInAttribute) {
    AppendToAttrValue(cp);
  } else {
    AppendText(amp, end, IsSpace(cp));
  }
}

// One character per pass, dispatched on FState. Run returns only after OnEof has been called.
void THtmlStandardTokenizer::Run() {
  for (;;) {
    const char32_t c = Next();
    switch (FState) {
      case TS::Data:
        // CharRef resolves the reference and leaves FPos after it.
        if (c == '&') {
          CharRef(false);
        } else if (c == '<') {
          // The "<" position is kept so that tags and comments start there, and so that it can
          // become text again if no tag follows.
          FTagOpenStart = FCur;
          FState = TS::TagOpen;
        } else if (c == kEof) {
          FlushText();
          // At the end FCur equals the text size.
          FSink.OnEof(FCur);
          return;
        } else {
          // NUL is reported but stays in the run as it is, since text is kept as spans.
          if (c == 0) {
            Error(TErr::UnexpectedNullCharacter);
          }
          AppendCurrent(c);
        }
        break;
      case TS::Rcdata:
        if (c == '&') {
          CharRef(false);
        } else if (c == '<') {
          FTagOpenStart = FCur;
          FState = TS::RcdataLessThan;
        } else if (c == kEof) {
          FlushText();
          FSink.OnEof(FCur);
          return;
        } else {
          if (c == 0) {
            Error(TErr::UnexpectedNullCharacter);
          }
          AppendCurrent(c);
        }
        break;
      case TS::Rawtext:
      case TS::ScriptData:
      case TS::Plaintext:
        // Plaintext has no way out, so even "<" is text there. Raw text and script data watch for
        // "<" only, never for "&".
        if (c == '<' && FState != TS::Plaintext) {
          FTagOpenStart = FCur;
          FState = FState == TS::Rawtext ? TS::RawtextLessThan : TS::ScriptLessThan;
        } else if (c == kEof) {
          FlushText();
          FSink.OnEof(FCur);
          return;
        } else {
          if (c == 0) {
            Error(TErr::UnexpectedNullCharacter);
          }
          AppendCurrent(c);
        }
        break;
      case TS::TagOpen:
        // After "<!", MarkupDeclarationOpen picks between comment, doctype, CDATA and bogus
        // comment.
        if (c == '!') {
          MarkupDeclarationOpen();
        } else if (c == '/') {
          FState = TS::EndTagOpen;
        } else if (IsAlpha(c)) {
          StartTag(false, FTagOpenStart);
          Reconsume();
          FState = TS::TagName;
        } else if (c == '?') {
          Error(TErr::UnexpectedQuestionMarkInsteadOfTagName);
          FlushText();
          FCommentStart = FTagOpenStart;
          Reconsume();
          FState = TS::BogusComment;
        } else if (c == kEof) {
          ErrorFrom(TErr::EofBeforeTagName, FTagOpenStart);
          AppendText(FTagOpenStart, FCur, false);
          Reconsume();
          FState = TS::Data;
        } else {
          // In "a < b" the "<" becomes text and the space is read again in data.
          Error(TErr::InvalidFirstCharacterOfTagName);
          AppendText(FTagOpenStart, FCur, false);
          Reconsume();
          FState = TS::Data;
        }
        break;
      case TS::EndTagOpen:
        if (IsAlpha(c)) {
          StartTag(true, FTagOpenStart);
          Reconsume();
          FState = TS::TagName;
        } else if (c == '>') {
          Error(TErr::MissingEndTagName);
          FlushText();
          FState = TS::Data;
        } else if (c == kEof) {
          ErrorFrom(TErr::EofBeforeTagName, FTagOpenStart);
          AppendText(FTagOpenStart, FCur, false);
          Reconsume();
          FState = TS::Data;
        } else {
          Error(TErr::InvalidFirstCharacterOfTagName);
          FlushText();
          FCommentStart = FTagOpenStart;
          Reconsume();
          FState = TS::BogusComment;
        }
        break;
      case TS::TagName:
        if (IsSpace(c)) {
          FState = TS::BeforeAttrName;
        } else if (c == '/') {
          FState = TS::SelfClosingStartTag;
        } else if (c == '>') {
          EmitTag();
        } else if (c == kEof) {
          ErrorFrom(TErr::EofInTag, FTag.Start);
          EofInTag();
          return;
        } else {
          if (c == 0) {
            Error(TErr::UnexpectedNullCharacter);
          }
          // Names keep non-ASCII characters as UTF-8 and lowercase only ASCII letters; NUL becomes
          // U+FFFD.
          AppendUtf8(FTag.Name, c == 0 ? 0xFFFD : Lower(c));
        }
        break;
      case TS::RcdataLessThan:
      case TS::RawtextLessThan:
      // Shared handling for "<" inside RCDATA, raw text and script; text is the content state to
      // fall back to.
      case TS::ScriptLessThan: {
        const TS text = FState == TS::RcdataLessThan    ? TS::Rcdata
                        : FState == TS::RawtextLessThan ? TS::Rawtext
                                                        : TS::ScriptData;
        if (c == '/') {
          FTempBuffer.clear();
          FState = text == TS::Rcdata    ? TS::RcdataEndTagOpen
                   : text == TS::Rawtext ? TS::RawtextEndTagOpen
                                         : TS::ScriptEndTagOpen;
        } else if (c == '!' && text == TS::ScriptData) {
          AppendText(FTagOpenStart, FPos, false);
          FState = TS::ScriptEscapeStart;
        } else {
          AppendText(FTagOpenStart, FCur, false);
          Reconsume();
          FState = text;
        }
        break;
      }
      case TS::RcdataEndTagOpen:
      case TS::RawtextEndTagOpen:
      case TS::ScriptEndTagOpen:
      case TS::ScriptEscapedEndTagOpen: {
        const TS text = FState == TS::RcdataEndTagOpen    ? TS::Rcdata
                        : FState == TS::RawtextEndTagOpen ? TS::Rawtext
                        : FState == TS::ScriptEndTagOpen  ? TS::ScriptData
                                                          : TS::ScriptEscaped;
        // A letter starts a tentative end tag in FTag. The last start tag's name is kept apart in
        // FLastStartTag, so overwriting FTag loses nothing needed for the test.
        if (IsAlpha(c)) {
          StartTag(true, FTagOpenStart);
          Reconsume();
          FState = text == TS::Rcdata       ? TS::RcdataEndTagName
                   : text == TS::Rawtext    ? TS::RawtextEndTagName
                   : text == TS::ScriptData ? TS::ScriptEndTagName
                                            : TS::ScriptEscapedEndTagName;
        } else {
          // "</" followed by a non-letter goes back into the text.
          AppendText(FTagOpenStart, FCur, false);
          Reconsume();
          FState = text;
        }
        break;
      }
      case TS::RcdataEndTagName:
      case TS::RawtextEndTagName:
      case TS::ScriptEndTagName:
      case TS::ScriptEscapedEndTagName: {
        const TS text = FState == TS::RcdataEndTagName    ? TS::Rcdata
                        : FState == TS::RawtextEndTagName ? TS::Rawtext
                        : FState == TS::ScriptEndTagName  ? TS::ScriptData
                                                          : TS::ScriptEscaped;
        // The name closes the element only at white space, "/" or ">", and only if it is
        // appropriate. Inside a title, "</titlex>" gathers "titlex"; the ">" then fails the test,
        // so "</titlex" falls back to text and the ">" is read again as text.
        if (IsSpace(c) && IsAppropriateEndTag()) {
          FState = TS::BeforeAttrName;
        } else if (c == '/' && IsAppropriateEndTag()) {
          FState = TS::SelfClosingStartTag;
        } else if (c == '>' && IsAppropriateEndTag()) {
          EmitTag();
        } else if (IsAlpha(c)) {
          // Only ASCII letters extend the tentative name, each pushed as one byte.
          FTag.Name.push_back(static_cast<char>(Lower(c)));
        } else {
          AppendText(FTagOpenStart, FCur, false);
          Reconsume();
          FState = text;
        }
        break;
      }
      // After "<!", two dashes in a row enter escaped script. Anything else returns to plain
      // script data, to be read again there.
      case TS::ScriptEscapeStart:
      case TS::ScriptEscapeStartDash:
        if (c == '-') {
          AppendCurrent(c);
          FState = FState == TS::ScriptEscapeStart ? TS::ScriptEscapeStartDash
                                                   : TS::ScriptEscapedDashDash;
        } else {
          Reconsume();
          FState = TS::ScriptData;
        }
        break;
      // Inside an escaped "<!--" section, "-->" returns to script data, and "<" may start
      // "</script" or "<script". Every character is text except the "<", which waits for the next
      // state to decide.
      case TS::ScriptEscaped:
      case TS::ScriptEscapedDash:
      case TS::ScriptEscapedDashDash:
        if (c == '-') {
          AppendCurrent(c);
          FState = FState == TS::ScriptEscaped ? TS::ScriptEscapedDash : TS::ScriptEscapedDashDash;
        } else if (c == '<') {
          FTagOpenStart = FCur;
          FState = TS::ScriptEscapedLessThan;
        } else if (c == '>' && FState == TS::ScriptEscapedDashDash) {
          AppendCurrent(c);
          FState = TS::ScriptData;
        } else if (c == kEof) {
          Error(TErr::EofInScriptHtmlCommentLikeText);
          FlushText();
          FSink.OnEof(FCur);
          return;
        } else {
          if (c == 0) {
            Error(TErr::UnexpectedNullCharacter);
          }
          AppendCurrent(c);
          // Any other character resets the dash count.
          FState = TS::ScriptEscaped;
        }
        break;
      case TS::ScriptEscapedLessThan:
        // "</" in escaped script can still close the element, through the shared end tag states.
        if (c == '/') {
          FTempBuffer.clear();
          FState = TS::ScriptEscapedEndTagOpen;
        } else if (IsAlpha(c)) {
          FTempBuffer.clear();
          AppendText(FTagOpenStart, FCur, false);
          Reconsume();
          FState = TS::ScriptDoubleEscapeStart;
        } else {
          AppendText(FTagOpenStart, FCur, false);
          Reconsume();
          FState = TS::ScriptEscaped;
        }
        break;
      // Letters build up lowercased in FTempBuffer and are text as well. When the word ends at
      // white space, "/" or ">", "script" toggles double escaping: on when starting, off when
      // ending. In script data "<!--<script>" enters double-escaped, so a later "</script>" only
      // goes back to escaped and does not close the element.
      case TS::ScriptDoubleEscapeStart:
      case TS::ScriptDoubleEscapeEnd:
        if (IsSpace(c) || c == '/' || c == '>') {
          AppendCurrent(c);
          if (FState == TS::ScriptDoubleEscapeStart) {
            FState = FTempBuffer == "script" ? TS::ScriptDoubleEscaped : TS::ScriptEscaped;
          } else {
            FState = FTempBuffer == "script" ? TS::ScriptEscaped : TS::ScriptDoubleEscaped;
          }
        } else if (IsAlpha(c)) {
          FTempBuffer.push_back(static_cast<char>(Lower(c)));
          AppendCurrent(c);
        } else {
          Reconsume();
          FState =
              FState == TS::ScriptDoubleEscapeStart ? TS::ScriptEscaped : TS::ScriptDoubleEscaped;
        }
        break;
      case TS::ScriptDoubleEscaped:
      case TS::ScriptDoubleEscapedDash:
      case TS::ScriptDoubleEscapedDashDash:
        // In double-escaped script everything is text, "<" and "/" included; "-->" still returns
        // to script data.
        if (c == '-') {
          AppendCurrent(c);
          FState = FState == TS::ScriptDoubleEscaped ? TS::ScriptDoubleEscapedDash
                                                     : TS::ScriptDoubleEscapedDashDash;
        } else if (c == '<') {
          AppendCurrent(c);
          FState = TS::ScriptDoubleEscapedLessThan;
        } else if (c == '>' && FState == TS::ScriptDoubleEscapedDashDash) {
          AppendCurrent(c);
          FState = TS::ScriptData;
        } else if (c == kEof) {
          Error(TErr::EofInScriptHtmlCommentLikeText);
          FlushText();
          FSink.OnEof(FCur);
          return;
        } else {
          if (c == 0) {
            Error(TErr::UnexpectedNullCharacter);
          }
          AppendCurrent(c);
          FState = TS::ScriptDoubleEscaped;
        }
        break;
      case TS::ScriptDoubleEscapedLessThan:
        if (c == '/') {
          FTempBuffer.clear();
          AppendCurrent(c);
          FState = TS::ScriptDoubleEscapeEnd;
        } else {
          Reconsume();
          FState = TS::ScriptDoubleEscaped;
        }
        break;
      case TS::BeforeAttrName:
        if (IsSpace(c)) {
          break;
        }
        // "/", ">" and the end of input are all handled in AfterAttrName.
        if (c == '/' || c == '>' || c == kEof) {
          Reconsume();
          FState = TS::AfterAttrName;
        } else if (c == '=') {
          Error(TErr::UnexpectedEqualsSignBeforeAttributeName);
          StartAttr();
          FAttr.Name.push_back('=');
          FState = TS::AttrName;
        } else {
          StartAttr();
          Reconsume();
          FState = TS::AttrName;
        }
        break;
      case TS::AttrName:
        // LeaveAttrName runs before leaving, so the duplicate check sees the whole name.
        if (IsSpace(c) || c == '/' || c == '>' || c == kEof) {
          LeaveAttrName();
          Reconsume();
          FState = TS::AfterAttrName;
        } else if (c == '=') {
          LeaveAttrName();
          FState = TS::BeforeAttrValue;
        } else {
          if (c == 0) {
            Error(TErr::UnexpectedNullCharacter);
          } else if (c == '"' || c == '\'' || c == '<') {
            // These characters are reported but still become part of the name.
            Error(TErr::UnexpectedCharacterInAttributeName);
          }
          AppendUtf8(FAttr.Name, c == 0 ? 0xFFFD : Lower(c));
        }
        break;
      case TS::AfterAttrName:
        if (IsSpace(c)) {
          break;
        }
        if (c == '/') {
          FinishAttr();
          FState = TS::SelfClosingStartTag;
        } else if (c == '=') {
          // An "=" after white space still gives the pending attribute its value; LeaveAttrName
          // has already run.
          FState = TS::BeforeAttrValue;
        } else if (c == '>') {
          EmitTag();
        } else if (c == kEof) {
          // A tag that reaches the end of input is never emitted; EofInTag only flushes text and
          // ends.
          ErrorFrom(TErr::EofInTag, FTag.Start);
          EofInTag();
          return;
        } else {
          // A new name starts, so the previous attribute is stored without a value.
          FinishAttr();
          StartAttr();
          Reconsume();
          FState = TS::AttrName;
        }
        break;
      case TS::BeforeAttrValue:
        if (IsSpace(c)) {
          break;
        }
        if (c == '"' || c == '\'') {
          // Value spans exclude the quotes: a quoted value runs from after the opening quote to
          // the closing quote, and an unquoted value starts at its first character.
          FAttr.ValueStart = FPos;
          FState = c == '"' ? TS::AttrValueDouble : TS::AttrValueSingle;
        } else if (c == '>') {
          // For "a=>" the tag is emitted with attribute a, whose value positions stay −1.
          Error(TErr::MissingAttributeValue);
          EmitTag();
        } else {
          FAttr.ValueStart = FCur;
          Reconsume();
          FState = TS::AttrValueUnquoted;
        }
        break;
      case TS::AttrValueDouble:
      case TS::AttrValueSingle:
        // The decoded value builds up in FAttr.Value, with references resolved by CharRef, while
        // ValueStart and ValueEnd keep the raw span.
        if (c == (FState == TS::AttrValueDouble ? '"' : '\'')) {
          FAttr.ValueEnd = FCur;
          FState = TS::AfterAttrValueQuoted;
        } else if (c == '&') {
          CharRef(true);
        } else if (c == kEof) {
          ErrorFrom(TErr::EofInTag, FTag.Start);
          EofInTag();
          return;
        } else {
          if (c == 0) {
            Error(TErr::UnexpectedNullCharacter);
          }
          AppendToAttrValue(c == 0 ? 0xFFFD : c);
        }
        break;
      case TS::AttrValueUnquoted:
        if (IsSpace(c)) {
          FAttr.ValueEnd = FCur;
          FState = TS::BeforeAttrName;
        } else if (c == '&') {
          CharRef(true);
        } else if (c == '>') {
          FAttr.ValueEnd = FCur;
          EmitTag();
        } else if (c == kEof) {
          ErrorFrom(TErr::EofInTag, FTag.Start);
          EofInTag();
          return;
        } else {
          if (c == 0) {
            Error(TErr::UnexpectedNullCharacter);
          } else if (c == '"' || c == '\'' || c == '<' || c == '=' || c == '`') {
            // These characters are reported but kept in the value.
            Error(TErr::UnexpectedCharacterInUnquotedAttributeValue);
          }
          AppendToAttrValue(c == 0 ? 0xFFFD : c);
        }
        break;
      case TS::AfterAttrValueQuoted:
        if (IsSpace(c)) {
          FState = TS::BeforeAttrName;
        } else if (c == '/') {
          FState = TS::SelfClosingStartTag;
        } else if (c == '>') {
          EmitTag();
        } else if (c == kEof) {
          ErrorFrom(TErr::EofInTag, FTag.Start);
          EofInTag();
          return;
        } else {
          // For a="1"b="2" the error is reported and b is read as a new attribute.
          Error(TErr::MissingWhitespaceBetweenAttributes);
          Reconsume();
          FState = TS::BeforeAttrName;
        }
        break;
      case TS::SelfClosingStartTag:
        // "/" marks the tag self-closing only right before ">". Anywhere else it is reported and
        // skipped, and the character is read again before an attribute name.
        if (c == '>') {
          FTag.SelfClosing = true;
          EmitTag();
        } else if (c == kEof) {
          ErrorFrom(TErr::EofInTag, FTag.Start);
          EofInTag();
          return;
        } else {
          Error(TErr::UnexpectedSolidusInTag);
          Reconsume();
          FState = TS::BeforeAttrName;
        }
        break;
      // A bogus comment runs to the first ">", which is included in its span, or to the end of
      // input without an error.
      case TS::BogusComment:
        if (c == '>') {
          EmitComment(FPos);
          FState = TS::Data;
        } else if (c == kEof) {
          EmitComment(FCur);
          FSink.OnEof(FCur);
          return;
        } else if (c == 0) {
          Error(TErr::UnexpectedNullCharacter);
        }
        break;
      // "<!-->" and "<!--->" are abrupt closings. The end of input right after "<!--" falls
      // through to Comment, which reports it.
      case TS::CommentStart:
      case TS::CommentStartDash:
        if (c == '-' && FState == TS::CommentStart) {
          FState = TS::CommentStartDash;
        } else if (c == '-') {
          FState = TS::CommentEnd;
        } else if (c == '>') {
          Error(TErr::AbruptClosingOfEmptyComment);
          EmitComment(FPos);
          FState = TS::Data;
        } else if (c == kEof && FState == TS::CommentStartDash) {
          ErrorFrom(TErr::EofInComment, FCommentStart);
          EmitComment(FCur);
          FSink.OnEof(FCur);
          return;
        } else {
          Reconsume();
          FState = TS::Comment;
        }
        break;
      // Comment text is not collected. Only "<" and "-" need tracking, for nested openings and for
      // the end.
      case TS::Comment:
        if (c == '<') {
          FState = TS::CommentLessThan;
        } else if (c == '-') {
          FState = TS::CommentEndDash;
        } else if (c == kEof) {
          ErrorFrom(TErr::EofInComment, FCommentStart);
          EmitComment(FCur);
          FSink.OnEof(FCur);
          return;
        } else if (c == 0) {
          Error(TErr::UnexpectedNullCharacter);
        }
        break;
      // Each further "<" keeps waiting for a "!".
      case TS::CommentLessThan:
        if (c == '!') {
          FState = TS::CommentLessThanBang;
        } else if (c != '<') {
          Reconsume();
          FState = TS::Comment;
        }
        break;
      case TS::CommentLessThanBang:
        if (c == '-') {
          FState = TS::CommentLessThanBangDash;
        } else {
          Reconsume();
          FState = TS::Comment;
        }
        break;
      case TS::CommentLessThanBangDash:
        if (c == '-') {
          FState = TS::CommentLessThanBangDashDash;
        } else {
          Reconsume();
          FState = TS::CommentEndDash;
        }
        break;
      // "<!--" inside a comment is reported unless ">" or the end follows at once. In "<!-- a <!--
      // b -->" the space after the second "<!--" triggers nested-comment.
      case TS::CommentLessThanBangDashDash:
        if (c != '>' && c != kEof) {
          Error(TErr::NestedComment);
        }
        Reconsume();
        FState = TS::CommentEnd;
        break;
      case TS::CommentEndDash:
        if (c == '-') {
          FState = TS::CommentEnd;
        } else if (c == kEof) {
          ErrorFrom(TErr::EofInComment, FCommentStart);
          EmitComment(FCur);
          FSink.OnEof(FCur);
          return;
        } else {
          Reconsume();
          FState = TS::Comment;
        }
        break;
      // Extra dashes after "--" keep this state, so "--->" still closes. "--!" needs a following
      // ">" to close, with an error.
      case TS::CommentEnd:
        if (c == '>') {
          EmitComment(FPos);
          FState = TS::Data;
        } else if (c == '!') {
          FState = TS::CommentEndBang;
        } else if (c == '-') {
        } else if (c == kEof) {
          ErrorFrom(TErr::EofInComment, FCommentStart);
          EmitComment(FCur);
          FSink.OnEof(FCur);
          return;
        } else {
          Reconsume();
          FState = TS::Comment;
        }
        break;
      // "--!>" closes with an error, and "--!-" counts as one dash seen.
      case TS::CommentEndBang:
        if (c == '-') {
          FState = TS::CommentEndDash;
        } else if (c == '>') {
          Error(TErr::IncorrectlyClosedComment);
          EmitComment(FPos);
          FState = TS::Data;
        } else if (c == kEof) {
          ErrorFrom(TErr::EofInComment, FCommentStart);
          EmitComment(FCur);
          FSink.OnEof(FCur);
          return;
        } else {
          Reconsume();
          FState = TS::Comment;
        }
        break;
      case TS::Doctype:
        if (IsSpace(c)) {
          FState = TS::BeforeDoctypeName;
        } else if (c == '>') {
          Reconsume();
          FState = TS::BeforeDoctypeName;
        } else if (c == kEof) {
          ErrorFrom(TErr::EofInDoctype, FDoctype.Start);
          FDoctype.ForceQuirks = true;
          EmitDoctype(FCur);
          FSink.OnEof(FCur);
          return;
        } else {
          Error(TErr::MissingWhitespaceBeforeDoctypeName);
          Reconsume();
          FState = TS::BeforeDoctypeName;
        }
        break;
      case TS::BeforeDoctypeName:
        if (IsSpace(c)) {
          break;
        }
        if (c == '>') {
          Error(TErr::MissingDoctypeName);
          FDoctype.ForceQuirks = true;
          EmitDoctype(FPos);
          FState = TS::Data;
        } else if (c == kEof) {
          ErrorFrom(TErr::EofInDoctype, FDoctype.Start);
          FDoctype.ForceQuirks = true;
          EmitDoctype(FCur);
          FSink.OnEof(FCur);
          return;
        } else {
          if (c == 0) {
            Error(TErr::UnexpectedNullCharacter);
          }
          AppendUtf8(FDoctype.Name, c == 0 ? 0xFFFD : Lower(c));
          FState = TS::DoctypeName;
        }
        break;
      case TS::DoctypeName:
        if (IsSpace(c)) {
          FState = TS::AfterDoctypeName;
        } else if (c == '>') {
          EmitDoctype(FPos);
          FState = TS::Data;
        } else if (c == kEof) {
          ErrorFrom(TErr::EofInDoctype, FDoctype.Start);
          FDoctype.ForceQuirks = true;
          EmitDoctype(FCur);
          FSink.OnEof(FCur);
          return;
        } else {
          if (c == 0) {
            Error(TErr::UnexpectedNullCharacter);
          }
          AppendUtf8(FDoctype.Name, c == 0 ? 0xFFFD : Lower(c));
        }
        break;
      case TS::AfterDoctypeName:
        if (IsSpace(c)) {
          break;
        }
        if (c == '>') {
          EmitDoctype(FPos);
          FState = TS::Data;
        } else if (c == kEof) {
          ErrorFrom(TErr::EofInDoctype, FDoctype.Start);
          FDoctype.ForceQuirks = true;
          EmitDoctype(FCur);
          FSink.OnEof(FCur);
          return;
        } else if (LookAhead(FCur, "public", false)) {
          FPos = FCur + 6;
          FState = TS::AfterDoctypePublicKeyword;
        } else if (LookAhead(FCur, "system", false)) {
          FPos = FCur + 6;
          FState = TS::AfterDoctypeSystemKeyword;
        } else {
          Error(TErr::InvalidCharacterSequenceAfterDoctypeName);
          FDoctype.ForceQuirks = true;
          Reconsume();
          FState = TS::BogusDoctype;
        }
        break;
      case TS::AfterDoctypePublicKeyword:
      case TS::AfterDoctypeSystemKeyword:
      case TS::BeforeDoctypePublicId:
      case TS::BeforeDoctypeSystemId: {
        // Four states share one body. isPublic picks the identifier; afterKeyword tells whether
        // white space has yet to be seen since the keyword, which decides the missing-whitespace
        // error.
        const bool isPublic =
            FState == TS::AfterDoctypePublicKeyword || FState == TS::BeforeDoctypePublicId;
        const bool afterKeyword =
            FState == TS::AfterDoctypePublicKeyword || FState == TS::AfterDoctypeSystemKeyword;
        if (IsSpace(c)) {
          FState = isPublic ? TS::BeforeDoctypePublicId : TS::BeforeDoctypeSystemId;
        } else if (c == '"' || c == '\'') {
          if (afterKeyword) {
            Error(isPublic ? TErr::MissingWhitespaceAfterDoctypePublicKeyword
                           : TErr::MissingWhitespaceAfterDoctypeSystemKeyword);
          }
          if (isPublic) {
            // The opening quote marks the identifier present even if it ends up empty, as in
            // PUBLIC "".
            FDoctype.HasPublicId = true;
            FDoctype.PublicId.clear();
            FState = c == '"' ? TS::DoctypePublicIdDouble : TS::DoctypePublicIdSingle;
          } else {
            FDoctype.HasSystemId = true;
            FDoctype.SystemId.clear();
            FState = c == '"' ? TS::DoctypeSystemIdDouble : TS::DoctypeSystemIdSingle;
          }
        } else if (c == '>') {
          Error(isPublic ? TErr::MissingDoctypePublicIdentifier
                         : TErr::MissingDoctypeSystemIdentifier);
          FDoctype.ForceQuirks = true;
          EmitDoctype(FPos);
          FState = TS::Data;
        } else if (c == kEof) {
          ErrorFrom(TErr::EofInDoctype, FDoctype.Start);
          FDoctype.ForceQuirks = true;
          EmitDoctype(FCur);
          FSink.OnEof(FCur);
          return;
        } else {
          Error(isPublic ? TErr::MissingQuoteBeforeDoctypePublicIdentifier
                         : TErr::MissingQuoteBeforeDoctypeSystemIdentifier);
          FDoctype.ForceQuirks = true;
          Reconsume();
          FState = TS::BogusDoctype;
        }
        break;
      }
      case TS::DoctypePublicIdDouble:
      case TS::DoctypePublicIdSingle:
      case TS::DoctypeSystemIdDouble:
      case TS::DoctypeSystemIdSingle: {
        const bool isPublic =
            FState == TS::DoctypePublicIdDouble || FState == TS::DoctypePublicIdSingle;
        const char32_t quote =
            FState == TS::DoctypePublicIdDouble || FState == TS::DoctypeSystemIdDouble ? '"' : '\'';
        if (c == quote) {
          FState = isPublic ? TS::AfterDoctypePublicId : TS::AfterDoctypeSystemId;
        } else if (c == '>') {
          Error(isPublic ? TErr::AbruptDoctypePublicIdentifier
                         : TErr::AbruptDoctypeSystemIdentifier);
          FDoctype.ForceQuirks = true;
          EmitDoctype(FPos);
          FState = TS::Data;
        } else if (c == kEof) {
          ErrorFrom(TErr::EofInDoctype, FDoctype.Start);
          FDoctype.ForceQuirks = true;
          EmitDoctype(FCur);
          FSink.OnEof(FCur);
          return;
        } else {
          if (c == 0) {
            Error(TErr::UnexpectedNullCharacter);
          }
          AppendUtf8(isPublic ? FDoctype.PublicId : FDoctype.SystemId, c == 0 ? 0xFFFD : c);
        }
        break;
      }
      case TS::AfterDoctypePublicId:
      case TS::BetweenDoctypePublicAndSystemIds:
        // After the public id a system id may follow. A quote without white space before it is an
        // error only straight after the public id.
        if (IsSpace(c)) {
          FState = TS::BetweenDoctypePublicAndSystemIds;
        } else if (c == '>') {
          EmitDoctype(FPos);
          FState = TS::Data;
        } else if (c == '"' || c == '\'') {
          if (FState == TS::AfterDoctypePublicId) {
            Error(TErr::MissingWhitespaceBetweenDoctypePublicAndSystemIdentifiers);
          }
          FDoctype.HasSystemId = true;
          FDoctype.SystemId.clear();
          FState = c == '"' ? TS::DoctypeSystemIdDouble : TS::DoctypeSystemIdSingle;
        } else if (c == kEof) {
          ErrorFrom(TErr::EofInDoctype, FDoctype.Start);
          FDoctype.ForceQuirks = true;
          EmitDoctype(FCur);
          FSink.OnEof(FCur);
          return;
        } else {
          Error(TErr::MissingQuoteBeforeDoctypeSystemIdentifier);
          FDoctype.ForceQuirks = true;
          Reconsume();
          FState = TS::BogusDoctype;
        }
        break;
      case TS::AfterDoctypeSystemId:
        if (IsSpace(c)) {
          break;
        }
        if (c == '>') {
          EmitDoctype(FPos);
          FState = TS::Data;
        } else if (c == kEof) {
          ErrorFrom(TErr::EofInDoctype, FDoctype.Start);
          FDoctype.ForceQuirks = true;
          EmitDoctype(FCur);
          FSink.OnEof(FCur);
          return;
        } else {
          // Anything else after the system id makes the rest bogus but, unlike the other bogus
          // paths, does not force quirks.
          Error(TErr::UnexpectedCharacterAfterDoctypeSystemIdentifier);
          Reconsume();
          FState = TS::BogusDoctype;
        }
        break;
      // Swallows everything to ">". The end of input here emits the doctype with no further error
      // and no change to ForceQuirks.
      case TS::BogusDoctype:
        if (c == '>') {
          EmitDoctype(FPos);
          FState = TS::Data;
        } else if (c == kEof) {
          EmitDoctype(FCur);
          FSink.OnEof(FCur);
          return;
        } else if (c == 0) {
          Error(TErr::UnexpectedNullCharacter);
        }
        break;
      // CDATA content is text, except "]", which is held back until it is clear whether "]]>" ends
      // the section.
      case TS::CdataSection:
        if (c == ']') {
          FState = TS::CdataSectionBracket;
        } else if (c == kEof) {
          ErrorFrom(TErr::EofInCdata, FTagOpenStart);
          FlushText();
          FSink.OnEof(FCur);
          return;
        } else {
          AppendCurrent(c);
        }
        break;
      case TS::CdataSectionBracket:
        if (c == ']') {
          FState = TS::CdataSectionEnd;
        } else {
          // A single "]" was not the end, so it joins the text at its position just before the
          // current character.
          AppendText(FCur - 1, FCur, false);
          Reconsume();
          FState = TS::CdataSection;
        }
        break;
      case TS::CdataSectionEnd:
        // "]]>" ends the section and none of it becomes text. The run stays open and continues
        // into the data that follows.
        if (c == '>') {
          FState = TS::Data;
        } else if (c == ']') {
          // A third "]": one bracket joins the text, and the last two may still close the section.
          AppendText(FCur - 1, FCur, false);
        } else {
          // "]]" followed by anything else: both brackets join the text and the character is read
          // again.
          AppendText(FCur - 2, FCur, false);
          Reconsume();
          FState = TS::CdataSection;
        }
        break;
    }
  }
}

// Called at end of input inside an unfinished tag. The tag is dropped; only pending text reaches
// the sink before OnEof.
void THtmlStandardTokenizer::EofInTag() {
  FlushText();
  FSink.OnEof(FCur);
}

// Called with the "!" of "<!" just read.
void THtmlStandardTokenizer::MarkupDeclarationOpen() {
  // The comment's span starts at its "<", and FPos skips the two dashes.
  if (LookAhead(FPos, "--", true)) {
    FlushText();
    FCommentStart = FTagOpenStart;
    FPos += 2;
    FState = TS::CommentStart;
  } else if (LookAhead(FPos, "doctype", false)) {
    FlushText();
    FDoctype = THtmlStdDoctype();
    FDoctype.Start = FTagOpenStart;
    FPos += 7;
    FState = TS::Doctype;
  } else if (LookAhead(FPos, "[CDATA[", true)) {
    FlushText();
    FPos += 7;
    if (FSink.InForeignContent()) {
      FState = TS::CdataSection;
    } else {
      // FCur is moved onto the last "[" before the error is raised.
      FCur = FPos - 1;
      Error(TErr::CdataInHtmlContent);
      FCommentStart = FTagOpenStart;
      FState = TS::BogusComment;
    }
  } else {
    FlushText();
    // Anything else after "<!": FCur moves onto the character after the "!", which is not
    // consumed, so BogusComment reads it next.
    FCur = FPos;
    Error(TErr::IncorrectlyOpenedComment);
    FCommentStart = FTagOpenStart;
    FState = TS::BogusComment;
  }
}

}  // namespace tesselo
