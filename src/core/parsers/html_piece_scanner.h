#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/parsers/html_tag.h"

namespace tesselo {

enum class TDIHtmlPieceType : std::uint8_t {
  ptUndefined,
  ptASP,
  ptCDataSection,
  ptComment,
  ptCustomTag,
  ptDTD,
  ptExclamationMarkup,
  ptHtmlPI,
  ptHtmlTag,
  ptPHP,
  ptScript,
  ptSsiTag,
  ptStyle,
  ptText,
  ptTitle,
  ptXmlPI
};

const char* PieceTypeName(TDIHtmlPieceType aType);

// The piece the scanner stands on. PosStart is the 1-based character index of its first
// character and PosEnd that of the first character after it; ByteStart/ByteEnd are the same
// range in bytes of the UTF-8 source.
struct THtmlPiece {
  TDIHtmlPieceType PieceType = TDIHtmlPieceType::ptUndefined;
  std::int32_t PosStart = 0;
  std::int32_t PosEnd = 0;
  std::size_t ByteStart = 0;
  std::size_t ByteEnd = 0;
  // The content without delimiters: decoded and folded for text, decoded for titles, raw
  // otherwise; empty for tags. DataIsSource tells whether it views the source text itself
  // (raw content) or Data, the scanner's buffer for decoded text.
  std::string_view DataView;
  bool DataIsSource = true;
  std::string Data;
  // The opening delimiter as written ("<!--", "<!DOCTYPE", "<?php", ...) and whether the
  // closing one was found before the end of the text.
  std::string_view OpenDelimiter;
  bool Terminated = true;
  TNuHtmlTag Tag;  // for ptHtmlTag
};

// Splits an HTML source into pieces in document order: tags, text, comments, DTDs, CDATA,
// processing instructions, PHP blocks and the raw content of script, style and title elements.
// Any input is accepted: a construct left open at the end of the text runs to the end.
class THtmlPieceScanner {
 public:
  explicit THtmlPieceScanner(std::string_view aSource) : FSource(aSource) {}

  // Moves to the next piece; false at the end of the text.
  bool Next();
  THtmlPiece& Piece() { return FPiece; }
  const THtmlPiece& Piece() const { return FPiece; }
  // The current piece's text as written.
  std::string_view PieceSource() const {
    return FSource.substr(FPiece.ByteStart, FPiece.ByteEnd - FPiece.ByteStart);
  }

  // Writes the current piece to the page copy (the tag as it now stands in Piece().Tag).
  void WritePiece(std::string& aOut) const;

 private:
  bool StartsMarkup(std::size_t aPos) const;
  void ScanText();
  void ScanMarkup();
  void ScanTag();
  void ScanDelimited(TDIHtmlPieceType aType, std::size_t aOpenLen, std::string_view aClose,
                     std::size_t aDataStart);
  bool ScanRawContent();
  void Finish(std::size_t aByteEnd);

  std::string_view FSource;
  std::size_t FPos = 0;
  std::int32_t FCharIdx = 0;  // characters before FPos
  int FPreDepth = 0;
  // After a script, style or title start tag: the element whose raw content comes next.
  TDIHtmlPieceType FRawContent = TDIHtmlPieceType::ptUndefined;
  std::string FRawEndName;
  THtmlPiece FPiece;
};

}  // namespace tesselo
