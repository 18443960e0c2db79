#pragma once

#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

namespace tesselo {

// Events of the style-sheet scan. cptFileStart is the reset state; cptFileEnd, cptRuleStart and
// cptRuleEnd are never reported.
enum class TCssPieceType {
  cptFileStart,
  cptFileEnd,
  cptMediaNameStart,
  cptMediaNameEnd,
  cptSelectorStart,
  cptSelectorEnd,
  cptRuleStart,
  cptRuleEnd,
  cptAttrNameStart,
  cptAttrNameEnd,
  cptAttrValueStart,
  cptAttrValueEnd
};

// A forgiving, position-preserving scanner of style sheets. Preparation overwrites what it does
// not model (comments, @import/@namespace/@charset, @page, @font-face, "!important") with one
// space per character, so every reported position is a 1-based character index into the text
// the caller gave. The scan is one left-to-right pass driven by a few nesting counters; it does
// not validate CSS.
class TNuCssParser {
 public:
  void SetSourceCSSText(std::string_view aText) { SourceCSSText.assign(aText); }
  // The task to poll for cancellation; nullptr on the user-interface thread.
  void SetThread(const std::stop_token* aThread) { FThread = aThread; }

  // Runs the preparation passes and resets the scan; false when cancelled.
  bool PrepareParsing();
  // Advances to the next event; false at the end of the text or on cancellation.
  bool ParseNextPiece();

  // 1-based index of the first character of aStr that is not a digit, '-' or '.'; -1 when
  // aStr is empty or has no such character.
  static int PosOfFirstNoneNumber(std::string_view aStr);

  std::string SourceCSSText;
  std::int32_t CurrCharIdx = 0;
  TCssPieceType CurrPieceType = TCssPieceType::cptFileStart;
  std::string CurrMedia;
  std::string CurrCssSelector;
  std::string CurrAttrName;
  std::string CurrAttrValue;
  std::int32_t CurrRuleEndPos = 0;

 private:
  enum class TStructural { None, Media, OpenBrace, CloseBrace, Colon, Semicolon };

  bool Cancelled() const { return FThread != nullptr && FThread->stop_requested(); }
  bool InRuleBody() const { return FBraceLevel == (CurrMedia.empty() ? 1 : 2); }
  bool AtMediaTop() const { return !CurrMedia.empty() && FBraceLevel == 1; }
  bool InSelectorContext() const {
    return AtMediaTop() ||
           (FBraceLevel == 0 && CurrMedia.empty() && FLastStructural != TStructural::Media);
  }
  bool InMediaNameContext() const {
    return FLastStructural == TStructural::Media && FBraceLevel == 0;
  }

  // Each returns true when the character produced an event (CurrPieceType is then set).
  bool TakeCharacter(std::uint32_t aCp, const char* aBytes, std::size_t aLen);
  bool TakeOrdinary(std::uint32_t aCp, const char* aBytes, std::size_t aLen);
  bool TakeAt();
  // Takes the run of characters at the cursor that extend the text being collected without
  // any event (or the white space before a text starts); false when there is none.
  bool TakeRun();
  // The text that an ordinary character extends in the current context; nullptr for none.
  std::string* CollectingTarget();
  void CountNesting(std::uint32_t aCp);
  bool Report(TCssPieceType aType, std::int32_t aCharIdx);
  // Reads the character at the cursor: advances the cursor and the index.
  std::uint32_t ReadChar(const char*& aBytes, std::size_t& aLen);

  const std::stop_token* FThread = nullptr;
  std::size_t FBytePos = 0;
  std::int32_t FIndex = 0;
  std::int32_t FWhiteSpaceRun = 0;  // white-space characters right before the current one
  std::uint16_t FBraceLevel = 0;
  std::uint16_t FParenLevel = 0;
  std::uint16_t FBracketLevel = 0;
  bool FAfterColon = false;
  TStructural FLastStructural = TStructural::None;
};

}  // namespace tesselo
