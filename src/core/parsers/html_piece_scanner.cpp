/*
 * Splits an HTML source into pieces one at a time. Next looks at the byte under FPos and hands off
 * to the raw-content, markup or text scanner; each fills FPiece and calls Finish, which sets the
 * byte and character range and moves FPos on. State carried between calls steers the next piece:
 * after a script, style or title start tag, FRawContent makes the following piece that element's
 * raw content, and FPreDepth turns off white-space folding inside pre. Text goes to the text store
 * or the scanner's own buffer only when decoding changes it. WritePiece turns the current piece
 * back into text for the page copy.
 */
#include "core/parsers/html_piece_scanner.h"

#include <algorithm>
#include <cstring>

#include "core/common/string_utils.h"
#include "core/parsers/byte_find.h"
#include "core/parsers/html_char_refs.h"
#include "core/parsers/utf8_chars.h"

namespace tesselo {

namespace {

// Setting bit 0x20 maps an ASCII capital to its small letter ('Q' becomes 'q'), so one range test
// accepts both cases.
bool IsAsciiLetter(char c) {
  return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}
bool IsTagSpace(char c) {
  return IsHtmlTagSpace(c);
}

// Fails when aPrefix would run past the end of aText, instead of comparing a shorter substring;
// the comparison ignores ASCII case only.
bool StartsWithNoCase(std::string_view aText, std::size_t aPos, std::string_view aPrefix) {
  return aText.size() - aPos >= aPrefix.size() &&
         EqualsIgnoreAsciiCase(aText.substr(aPos, aPrefix.size()), aPrefix);
}

}  // namespace

// The names follow the enumerator order of TDIHtmlPieceType, so the enum's value indexes the table
// directly; both hold sixteen entries and must change together.
const char* PieceTypeName(TDIHtmlPieceType aType) {
  static const char* const kNames[] = {"ptUndefined",
                                       "ptASP",
                                       "ptCDataSection",
                                       "ptComment",
                                       "ptCustomTag",
                                       "ptDTD",
                                       "ptExclamationMarkup",
                                       "ptHtmlPI",
                                       "ptHtmlTag",
                                       "ptPHP",
                                       "ptScript",
                                       "ptSsiTag",
                                       "ptStyle",
                                       "ptText",
                                       "ptTitle",
                                       "ptXmlPI"};
  return kNames[static_cast<int>(aType)];
}

// Tells a '<' that opens markup from a literal one: it must be followed by '!', '?' or an ASCII
// letter, or by '/' and a letter. "<a", "</p" and "<!x" start markup, while "< b", "<3", "</ " and
// a '<' at the very end of the text stay text.
bool THtmlPieceScanner::StartsMarkup(std::size_t aPos) const {
  if (aPos + 1 >= FSource.size()) {
    return false;
  }
  const char next = FSource[aPos + 1];
  if (next == '!' || next == '?' || IsAsciiLetter(next)) {
    return true;
  }
  return next == '/' && aPos + 2 < FSource.size() && IsAsciiLetter(FSource[aPos + 2]);
}

std::int32_t THtmlPieceScanner::CountCharsPastAsciiRun(std::size_t aByteEnd) {
  // The piece reaches past the known ASCII run: count the rest character by character, then
  // look ahead for the next byte that is not ASCII. Each byte is looked at about once, and
  // pieces are never cut inside a character, so the counts are those of the piece alone.
  const std::size_t asciiPart = FAsciiEnd > FPos ? FAsciiEnd - FPos : 0;
  const auto count = static_cast<std::int32_t>(
      asciiPart + static_cast<std::size_t>(Utf8CountChars(FSource.data() + FPos + asciiPart,
                                                          FSource.data() + aByteEnd)));
  // A bounded look ahead keeps the bytes it reads in the cache for the scan that follows.
  constexpr std::size_t kLookAhead = 16 * 1024;
  // The look ahead stops at the end of the source. FAsciiEnd moves to the first byte that is not
  // ASCII, or to the limit when all of those bytes are ASCII; with 100 ASCII bytes left, it
  // becomes the end of the source and later pieces cost only a subtraction.
  const std::size_t limit = std::min(FSource.size() - aByteEnd, kLookAhead);
  FAsciiEnd = aByteEnd + Utf8AsciiPrefix(FSource.data() + aByteEnd, limit);
  return count;
}

// Decodes into room for the worst case DecodedSizeBound gives: a block the store opens, or
// FDecoded, which grows to at least double its size so that repeated pieces rarely reallocate. A
// view into FDecoded is overwritten by the next decoded piece.
void THtmlPieceScanner::DecodeData(std::string_view aText, bool aFoldWhiteSpace) {
  char* out = nullptr;
  if (FTextStore != nullptr) {
    out = FTextStore->BeginText(DecodedSizeBound(aText.size()));
  } else {
    if (FDecoded.size() < DecodedSizeBound(aText.size())) {
      FDecoded.resize(std::max(DecodedSizeBound(aText.size()), FDecoded.size() * 2));
    }
    out = FDecoded.data();
  }
  bool changed = false;
  const std::size_t size = DecodeHtmlTextData(aText, aFoldWhiteSpace, out, changed);
  if (!changed) {
    // Most texts are plain: the data views the source and the store keeps nothing.
    FPiece.DataView = aText;
    if (FTextStore != nullptr) {
      // The block the store opened is still ended, with zero bytes, so each BeginText is paired
      // with an EndText.
      FTextStore->EndText(out, 0);
    }
    return;
  }
  FPiece.DataView =
      FTextStore != nullptr ? FTextStore->EndText(out, size) : std::string_view(out, size);
}

// Clears the fields not every scanner sets (tags leave DataView empty, only delimited pieces set
// OpenDelimiter). Raw content is tried first; when it is empty, the end tag that follows is
// scanned as ordinary markup in the same call.
bool THtmlPieceScanner::Next() {
  FPiece.DataView = {};
  FPiece.OpenDelimiter = {};
  FPiece.Terminated = true;
  if (FPos >= FSource.size()) {
    return false;
  }
  if (FRawContent != TDIHtmlPieceType::ptUndefined && ScanRawContent()) {
    return true;
  }
  if (FSource[FPos] == '<' && StartsMarkup(FPos)) {
    ScanMarkup();
  } else {
    ScanText();
  }
  return true;
}

// FRawContent is cleared before the search, so raw mode lasts one piece whatever is found. The
// search hops from '<' to '<'. For a style element, "</styles" does not end the content because
// the byte after the name is 's', while "</STYLE>" does, because the lower-case end name is
// compared without case.
bool THtmlPieceScanner::ScanRawContent() {
  const TDIHtmlPieceType type = FRawContent;
  FRawContent = TDIHtmlPieceType::ptUndefined;
  // The content ends at "</name" followed by white space, '/', '>' or the end of the text;
  // an end tag inside a script string ends it too, as it does in a browser.
  std::size_t end = FPos;
  while (true) {
    end = FindByte(FSource.data(), end, FSource.size(), '<');
    if (end == FSource.size()) {
      break;
    }
    // The byte just past "</" and the name; when the text ends there, the content ends too.
    const std::size_t after = end + 2 + FRawEndName.size();
    if (end + 1 < FSource.size() && FSource[end + 1] == '/' &&
        StartsWithNoCase(FSource, end + 2, FRawEndName) &&
        (after >= FSource.size() || IsTagSpace(FSource[after]) || FSource[after] == '/' ||
         FSource[after] == '>')) {
      break;
    }
    ++end;
  }
  if (end == FPos) {
    return false;  // an empty element has no content piece
  }
  FPiece.PieceType = type;
  const std::string_view content = FSource.substr(FPos, end - FPos);
  // Only titles are decoded, and without folding white space; script and style content is handed
  // on as written.
  if (type == TDIHtmlPieceType::ptTitle) {
    DecodeData(content, false);
  } else {
    FPiece.DataView = content;
  }
  Finish(end);
  return true;
}

// The search starts one byte in, so a '<' at FPos that opens no markup, or that begins "<%", is
// part of this text. For "a < b<p>" the piece is "a < b". White space is folded only while no pre
// element is open.
void THtmlPieceScanner::ScanText() {
  // A text piece ends before markup and before "<%" (which then starts a new text piece).
  std::size_t end = FPos + 1;
  while (end < FSource.size()) {
    end = FindByte(FSource.data(), end, FSource.size(), '<');
    if (end == FSource.size()) {
      break;
    }
    if (StartsMarkup(end) || (end + 1 < FSource.size() && FSource[end + 1] == '%')) {
      break;
    }
    ++end;
  }
  FPiece.PieceType = TDIHtmlPieceType::ptText;
  DecodeData(FSource.substr(FPos, end - FPos), FPreDepth == 0);
  Finish(end);
}

// The data runs from aDataStart to the first aClose. When none follows, the piece takes the rest
// of the text and is marked unterminated. For "<!-- a -->" the open delimiter is "<!--", the data
// " a ", and the piece ends after "-->".
void THtmlPieceScanner::ScanDelimited(TDIHtmlPieceType aType, std::size_t aOpenLen,
                                      std::string_view aClose, std::size_t aDataStart) {
  FPiece.PieceType = aType;
  FPiece.OpenDelimiter = FSource.substr(FPos, aOpenLen);
  const std::size_t close = FSource.find(aClose, aDataStart);
  const std::size_t dataEnd = close == std::string_view::npos ? FSource.size() : close;
  FPiece.Terminated = close != std::string_view::npos;
  FPiece.DataView = FSource.substr(aDataStart, dataEnd - aDataStart);
  Finish(FPiece.Terminated ? close + aClose.size() : FSource.size());
}

// The opener chosen here is what WritePiece writes back. DOCTYPE, xml and php openers match
// without case, while comments and CDATA match only as written. Any other "<!" or "<?" becomes a
// piece closed by the first '>'.
void THtmlPieceScanner::ScanMarkup() {
  const char second = FSource[FPos + 1];
  if (second == '!') {
    if (FSource.compare(FPos, 4, "<!--") == 0) {
      ScanDelimited(TDIHtmlPieceType::ptComment, 4, "-->", FPos + 4);
    } else if (FSource.compare(FPos, 9, "<![CDATA[") == 0) {
      ScanDelimited(TDIHtmlPieceType::ptCDataSection, 9, "]]>", FPos + 9);
    } else if (StartsWithNoCase(FSource, FPos, "<!DOCTYPE")) {
      ScanDelimited(TDIHtmlPieceType::ptDTD, 9, ">", FPos + 9);
    } else {
      ScanDelimited(TDIHtmlPieceType::ptExclamationMarkup, 2, ">", FPos + 2);
    }
  } else if (second == '?') {
    if (StartsWithNoCase(FSource, FPos, "<?xml")) {
      ScanDelimited(TDIHtmlPieceType::ptXmlPI, 5, "?>", FPos + 5);
    } else if (StartsWithNoCase(FSource, FPos, "<?php")) {
      ScanDelimited(TDIHtmlPieceType::ptPHP, 5, "?>", FPos + 5);
    } else {
      ScanDelimited(TDIHtmlPieceType::ptHtmlPI, 2, ">", FPos + 2);
    }
  } else {
    ScanTag();
  }
}

// The name runs to the first white space, '/' or '>', so "<br/>" is named "br". End tags go
// through the same attribute reader but keep no attributes. Finish runs before the pre and
// raw-content bookkeeping, which only looks at the tag already read.
void THtmlPieceScanner::ScanTag() {
  TNuHtmlTag& tag = FPiece.Tag;
  FPiece.PieceType = TDIHtmlPieceType::ptHtmlTag;
  std::size_t i = FPos + 1;
  tag.TagType = TDITagType::ttStartTag;
  if (FSource[i] == '/') {
    tag.TagType = TDITagType::ttEndTag;
    ++i;
  }
  const std::size_t size = FSource.size();
  const std::size_t nameStart = i;
  while (i < size && !HtmlTagByteIs(FSource[i], kTagSpace | kTagSlash | kTagClose)) {
    ++i;
  }
  tag.Name = FSource.substr(nameStart, i - nameStart);
  // The attribute vector is reused from piece to piece so it keeps its capacity.
  tag.Attributes.clear();
  bool selfClosing = false;
  const bool keepAttributes = tag.TagType != TDITagType::ttEndTag;
  i = ReadHtmlTagAttributes(FSource, i, selfClosing,
                            [&](std::string_view aName, std::string_view aValue) {
                              if (keepAttributes) {
                                tag.Attributes.push_back({aName, aValue});
                              }
                            });
  if (selfClosing && tag.TagType == TDITagType::ttStartTag) {
    tag.TagType = TDITagType::ttEmptyElementTag;
  }
  // When the attribute reader stops before the end of the text, the byte it stops on is counted in
  // the tag; otherwise the tag runs to the end and is marked unterminated.
  FPiece.Terminated = i < size;
  Finish(i < size ? i + 1 : size);

  // "<pre/>" is an empty-element tag and changes nothing; an unmatched "</pre>" cannot take the
  // depth below zero.
  if (EqualsIgnoreAsciiCase(tag.Name, "pre")) {
    if (tag.TagType == TDITagType::ttStartTag) {
      ++FPreDepth;
    } else if (tag.TagType == TDITagType::ttEndTag && FPreDepth > 0) {
      --FPreDepth;
    }
  }
  // Only start tags switch raw mode on. The end name is kept in lower case because ScanRawContent
  // compares it ignoring case.
  if (tag.TagType == TDITagType::ttStartTag) {
    if (EqualsIgnoreAsciiCase(tag.Name, "script")) {
      FRawContent = TDIHtmlPieceType::ptScript;
    } else if (EqualsIgnoreAsciiCase(tag.Name, "style")) {
      FRawContent = TDIHtmlPieceType::ptStyle;
    } else if (EqualsIgnoreAsciiCase(tag.Name, "title")) {
      FRawContent = TDIHtmlPieceType::ptTitle;
    }
    if (FRawContent != TDIHtmlPieceType::ptUndefined) {
      FRawEndName = AsciiLower(tag.Name);
    }
  }
}

// Tags are written from Piece().Tag, so an attribute set between Next and WritePiece (the parser's
// lumeid) reaches the copy. Decoded text and titles are escaped again, and script and style
// content is written raw.
void THtmlPieceScanner::WritePiece(THtmlCopyWriter& aOut) const {
  switch (FPiece.PieceType) {
    case TDIHtmlPieceType::ptHtmlTag:
      FPiece.Tag.WriteSource(aOut);
      return;
    case TDIHtmlPieceType::ptText:
    case TDIHtmlPieceType::ptTitle:
      WriteHtmlEscaped(aOut, FPiece.DataView);
      return;
    case TDIHtmlPieceType::ptScript:
    case TDIHtmlPieceType::ptStyle:
      aOut.Append(FPiece.DataView);
      return;
    default:
      break;
  }
  // Delimited pieces: the data between the delimiters the source used; one left open at the
  // end of the text is closed, so that the copy stays well-formed.
  std::string_view close = ">";
  switch (FPiece.PieceType) {
    case TDIHtmlPieceType::ptComment:
      close = "-->";
      break;
    case TDIHtmlPieceType::ptCDataSection:
      close = "]]>";
      break;
    case TDIHtmlPieceType::ptXmlPI:
    case TDIHtmlPieceType::ptPHP:
      close = "?>";
      break;
    default:
      break;
  }
  // Reserves the whole piece in one go, fills it with PutText, and advances the writer past what
  // was written. Pieces with no close of their own (DTD, other "<!" markup, html PIs) close with
  // '>'. An open comment at the end of the text, "<!-- x", is written as "<!-- x-->".
  char* at = aOut.Room(FPiece.OpenDelimiter.size() + FPiece.DataView.size() + close.size());
  at = PutText(at, FPiece.OpenDelimiter);
  at = PutText(at, FPiece.DataView);
  aOut.Advance(PutText(at, close));
}

}  // namespace tesselo
