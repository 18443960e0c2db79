#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/parsers/html_copy_writer.h"
#include "core/parsers/html_node_store.h"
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
  // otherwise; empty for tags. It views the scanned text or, when decoding changed it, the
  // scanner's text store (or its own buffer without one).
  std::string_view DataView;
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
  // A scanner whose texts last as long as aTextStore: it scans a copy of aSource kept there and
  // decodes text into it, so that every view it hands out (tags, data, the piece's source)
  // stays valid after the scan and nothing needs to be copied again piece by piece.
  THtmlPieceScanner(std::string_view aSource, THtmlNodeStore& aTextStore)
      : FSource(aTextStore.CopyText(aSource)), FTextStore(&aTextStore) {}

  // The store the scanner's texts live in, or nullptr when they live only until the next piece
  // (decoded text) or as long as the caller's source.
  const THtmlNodeStore* TextStore() const { return FTextStore; }

  // Moves to the next piece; false at the end of the text.
  bool Next();
  THtmlPiece& Piece() { return FPiece; }
  const THtmlPiece& Piece() const { return FPiece; }
  // The text being scanned (the store's copy when there is a store).
  std::string_view Source() const { return FSource; }
  // The current piece's text as written.
  std::string_view PieceSource() const {
    return FSource.substr(FPiece.ByteStart, FPiece.ByteEnd - FPiece.ByteStart);
  }

  // Writes the current piece to the page copy (the tag as it now stands in Piece().Tag).
  void WritePiece(THtmlCopyWriter& aOut) const;

 private:
  bool StartsMarkup(std::size_t aPos) const;
  void ScanText();
  void ScanMarkup();
  void ScanTag();
  void ScanDelimited(TDIHtmlPieceType aType, std::size_t aOpenLen, std::string_view aClose,
                     std::size_t aDataStart);
  bool ScanRawContent();
  // Sets DataView to aText decoded (see DecodeHtmlTextData).
  void DecodeData(std::string_view aText, bool aFoldWhiteSpace);
  // Ends the current piece at aByteEnd: its byte and character range. Called for every piece,
  // so the common case (a piece within a run of ASCII) is written out here.
  void Finish(std::size_t aByteEnd) {
    FPiece.ByteStart = FPos;
    FPiece.ByteEnd = aByteEnd;
    FPiece.PosStart = FCharIdx + 1;
    FCharIdx += aByteEnd <= FAsciiEnd ? static_cast<std::int32_t>(aByteEnd - FPos)
                                      : CountCharsPastAsciiRun(aByteEnd);
    FPiece.PosEnd = FCharIdx + 1;
    FPos = aByteEnd;
  }
  std::int32_t CountCharsPastAsciiRun(std::size_t aByteEnd);

  std::string_view FSource;
  std::size_t FPos = 0;
  std::int32_t FCharIdx = 0;  // characters before FPos
  // Every byte before this one is ASCII (one byte, one character), so that counting the
  // characters of a piece is a subtraction until the scan nears a byte that is not.
  std::size_t FAsciiEnd = 0;
  THtmlNodeStore* FTextStore = nullptr;
  std::string FDecoded;  // decoded text without a text store
  int FPreDepth = 0;
  // After a script, style or title start tag: the element whose raw content comes next.
  TDIHtmlPieceType FRawContent = TDIHtmlPieceType::ptUndefined;
  std::string FRawEndName;
  THtmlPiece FPiece;
};

}  // namespace tesselo
