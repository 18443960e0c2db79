#pragma once

#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace tesselo {

// Events of the style-sheet scan. cptFileStart is the reset state; cptFileEnd is never
// reported. cptRuleStart tells that the declaration being read in a rule body was the selector
// of a nested rule (CurrCharIdx: the selector's start, CurrCssSelector: the selector; its
// cptSelectorEnd follows); cptRuleEnd that the body of the innermost rule has closed (its end
// is CurrRuleEndPos).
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
// the caller gave. The scan is one left-to-right pass that keeps the blocks it is in on a stack:
// rules inside @media, @supports, @layer, @container and @scope are read like rules at the top
// (CurrMedia holds the text of the blocks around them), a rule may hold rules of its own (one
// of those blocks inside a rule is a nested rule "&" under that condition), other at-rules are
// skipped. Strings, escapes and unquoted url(...) are read as CSS reads them, so
// nothing inside them is structure. It does not validate CSS.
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
  // The text of the grouping at-rules around the scan, outermost first and separated by a
  // space: a @media block gives its query, the others their whole text ("@supports (x)").
  std::string CurrMedia;
  std::string CurrCssSelector;
  std::string CurrAttrName;
  std::string CurrAttrValue;
  std::int32_t CurrRuleEndPos = 0;

 private:
  // What a block on the stack holds: rules (the top of the sheet is one too), declarations and
  // nested rules, or nothing the scan models.
  enum class TBlockKind : std::uint8_t { Rules, RuleBody, AnonymousBody, Skipped };
  struct TBlock {
    TBlockKind Kind;
    std::size_t MediaLength;  // of CurrMedia outside the block
  };
  // What the text being collected in a list of rules is.
  enum class TPrelude : std::uint8_t { None, Selector, GroupAtRule };

  bool Cancelled() const { return FThread != nullptr && FThread->stop_requested(); }
  TBlockKind Top() const { return FBlocks.empty() ? TBlockKind::Rules : FBlocks.back().Kind; }
  bool InBody() const {
    return Top() == TBlockKind::RuleBody || Top() == TBlockKind::AnonymousBody;
  }

  // Each returns true when the character produced an event (CurrPieceType is then set).
  bool TakeCharacter(std::uint32_t aCp, const char* aBytes, std::size_t aLen);
  bool TakeInRules(std::uint32_t aCp, const char* aBytes, std::size_t aLen);
  bool TakeInBody(std::uint32_t aCp, const char* aBytes, std::size_t aLen);
  bool TakeNestedRule();
  bool TakeAtInRule();
  bool TakeAt();
  // Takes the run of characters at the cursor that extend the text being collected without
  // any event (or the white space before a text starts); false when there is none.
  bool TakeRun();
  // Takes the rest of the string, escape or unquoted url that starts at FLiteralStart as
  // ordinary text.
  void TakeLiteralRest();
  // The text that an ordinary character extends in the current context; nullptr for none.
  std::string* CollectingTarget();
  void CountNesting(std::uint32_t aCp);
  void OpenBlock(TBlockKind aKind);
  void CloseBlock();
  void SkipAtRule();
  bool Report(TCssPieceType aType, std::int32_t aCharIdx);
  // Reads the character at the cursor: advances the cursor and the index.
  std::uint32_t ReadChar(const char*& aBytes, std::size_t& aLen);
  void Advance(std::size_t aBytes);

  const std::stop_token* FThread = nullptr;
  std::size_t FBytePos = 0;
  std::int32_t FIndex = 0;
  std::int32_t FWhiteSpaceRun = 0;  // white-space characters right before the current one
  std::uint16_t FParenLevel = 0;
  std::uint16_t FBracketLevel = 0;
  bool FAfterColon = false;
  TPrelude FPrelude = TPrelude::None;
  std::string FGroupPrelude;  // the text of a grouping at-rule being read
  // Where the declaration being read in a rule body starts: it may turn out to be a selector.
  bool FDeclStarted = false;
  std::size_t FDeclByteStart = 0;
  std::int32_t FDeclStart = 0;
  // Where a string, escape or unquoted url being taken whole starts; npos when none is.
  std::size_t FLiteralStart = std::string::npos;
  // An event found with the last one, reported on the next call.
  TCssPieceType FPending = TCssPieceType::cptFileStart;
  std::int32_t FPendingIdx = 0;
  std::vector<TBlock> FBlocks;
};

}  // namespace tesselo
