#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tesselo {

// The parse errors the HTML tokenizer and the input stream can meet, named as browsers and the
// web platform's tools name them (HtmlTokenizerErrorCode gives the name).
enum class THtmlTokenizerError : std::uint8_t {
  ControlCharacterInInputStream,
  NoncharacterInInputStream,
  EndTagWithAttributes,
  EndTagWithTrailingSolidus,
  UnexpectedSolidusInTag,
  UnexpectedNullCharacter,
  UnexpectedQuestionMarkInsteadOfTagName,
  InvalidFirstCharacterOfTagName,
  UnexpectedEqualsSignBeforeAttributeName,
  MissingEndTagName,
  UnexpectedCharacterInAttributeName,
  UnknownNamedCharacterReference,
  MissingSemicolonAfterCharacterReference,
  UnexpectedCharacterAfterDoctypeSystemIdentifier,
  UnexpectedCharacterInUnquotedAttributeValue,
  EofBeforeTagName,
  EofInTag,
  MissingAttributeValue,
  MissingWhitespaceBetweenAttributes,
  MissingWhitespaceAfterDoctypePublicKeyword,
  MissingWhitespaceBetweenDoctypePublicAndSystemIdentifiers,
  MissingWhitespaceAfterDoctypeSystemKeyword,
  MissingQuoteBeforeDoctypePublicIdentifier,
  MissingQuoteBeforeDoctypeSystemIdentifier,
  MissingDoctypePublicIdentifier,
  MissingDoctypeSystemIdentifier,
  AbruptDoctypePublicIdentifier,
  AbruptDoctypeSystemIdentifier,
  CdataInHtmlContent,
  IncorrectlyOpenedComment,
  EofInScriptHtmlCommentLikeText,
  EofInDoctype,
  NestedComment,
  AbruptClosingOfEmptyComment,
  EofInComment,
  IncorrectlyClosedComment,
  EofInCdata,
  AbsenceOfDigitsInNumericCharacterReference,
  NullCharacterReference,
  SurrogateCharacterReference,
  CharacterReferenceOutsideUnicodeRange,
  ControlCharacterReference,
  NoncharacterCharacterReference,
  MissingWhitespaceBeforeDoctypeName,
  MissingDoctypeName,
  InvalidCharacterSequenceAfterDoctypeName,
  DuplicateAttribute,
};

std::string_view HtmlTokenizerErrorCode(THtmlTokenizerError aError);

// A tag as the tokenizer emits it. Positions are byte offsets into the UTF-8 text (a caller
// turns the few it reports into code points); a value's position is that of its first
// character as written (after the quote).
struct THtmlStdAttr {
  std::string Name;   // lower case
  std::string Value;  // character references decoded
  std::int32_t NameStart = 0;
  std::int32_t NameEnd = 0;
  std::int32_t ValueStart = -1;  // -1: no value
  std::int32_t ValueEnd = -1;
};

struct THtmlStdTag {
  bool IsEnd = false;
  bool SelfClosing = false;
  std::string Name;  // lower case
  std::vector<THtmlStdAttr> Attrs;
  std::int32_t Start = 0;  // the "<"
  std::int32_t End = 0;    // after the ">"

  const THtmlStdAttr* Attr(std::string_view aName) const;
};

struct THtmlStdDoctype {
  std::string Name;
  bool HasPublicId = false;
  bool HasSystemId = false;
  std::string PublicId;
  std::string SystemId;
  bool ForceQuirks = false;
  std::int32_t Start = 0;
  std::int32_t End = 0;
};

// Receives the tokens. The receiver builds the tree, so it also tells the tokenizer what the
// tree knows: the text state an element's content starts in (SetState) and whether the current
// node is foreign content, where CDATA sections are allowed.
class IHtmlTokenSink {
 public:
  virtual ~IHtmlTokenSink() = default;
  // [aStart, aEnd) is what the error is about: mostly the one character where the tokenizer
  // meets it; for a duplicate attribute, its name; for a tag, comment, doctype or CDATA section
  // that the text ends in, all of it (aEnd is then where the browser meets the error).
  virtual void OnError(THtmlTokenizerError aError, std::int32_t aStart, std::int32_t aEnd) = 0;
  virtual void OnDoctype(const THtmlStdDoctype& aDoctype) = 0;
  virtual void OnTag(const THtmlStdTag& aTag) = 0;
  virtual void OnComment(std::int32_t aStart, std::int32_t aEnd) = 0;
  // Characters [aStart, aEnd); aFirstSolid is the first that is not white space (or aEnd).
  virtual void OnText(std::int32_t aStart, std::int32_t aEnd, std::int32_t aFirstSolid) = 0;
  virtual void OnEof(std::int32_t aPos) = 0;
  virtual bool InForeignContent() const = 0;
};

// The HTML tokenizer as browsers run it, over UTF-8 text (a byte that is not well-formed UTF-8
// reads as U+FFFD), so that every error carries the position where a browser meets it. The
// program's own parser (TMyHtmlParser) is the forgiving one the editor and the preview use; this
// one exists to tell what is wrong.
class THtmlStandardTokenizer {
 public:
  enum class TState : std::uint8_t {
    Data,
    Rcdata,
    Rawtext,
    ScriptData,
    Plaintext,
  };

  THtmlStandardTokenizer(std::string_view aText, IHtmlTokenSink& aSink);

  // The state the content of the element just started is read in; called from OnTag.
  void SetState(TState aState);
  void Run();

 private:
  enum class TS : std::uint8_t;
  static constexpr char32_t kEof = 0xFFFFFFFF;

  char32_t Next();
  void Reconsume() { FPos = FCur; }
  char32_t Byte(std::int32_t aPos) const {
    return static_cast<unsigned char>(FText[static_cast<std::size_t>(aPos)]);
  }
  void Error(THtmlTokenizerError aError) { Error(aError, FCur); }
  void Error(THtmlTokenizerError aError, std::int32_t aPos);
  // At the end of the text: the whole construct the text ends in, from aStart.
  void ErrorFrom(THtmlTokenizerError aError, std::int32_t aStart) {
    FSink.OnError(aError, aStart, FCur);
  }
  bool LookAhead(std::int32_t aFrom, std::string_view aWord, bool aCaseSensitive) const;

  void AppendText(std::int32_t aStart, std::int32_t aEnd, bool aSpace);
  void AppendCurrent(char32_t aChar);
  void FlushText();
  void StartTag(bool aIsEnd, std::int32_t aStart);
  void StartAttr();
  void LeaveAttrName();
  void FinishAttr();
  void EofInTag();
  void MarkupDeclarationOpen();
  void EmitTag();
  void EmitComment(std::int32_t aEnd);
  void EmitDoctype(std::int32_t aEnd);
  bool IsAppropriateEndTag() const;
  void CharRef(bool aInAttribute);
  void AppendToAttrValue(char32_t aChar);

  std::string_view FText;
  IHtmlTokenSink& FSink;
  TS FState;
  std::int32_t FPos = 0;
  std::int32_t FCur = 0;
  std::int32_t FCheckedTo = -1;  // characters up to here were checked for the stream's errors

  std::int32_t FTextStart = -1;
  std::int32_t FTextEnd = -1;
  std::int32_t FTextSolid = -1;

  THtmlStdTag FTag;
  THtmlStdAttr FAttr;
  std::unordered_set<std::string> FAttrNames;  // of a tag with many attributes
  bool FInAttr = false;
  bool FDropAttr = false;
  std::int32_t FTagOpenStart = 0;
  std::string FLastStartTag;
  std::string FTempBuffer;
  std::int32_t FTempStart = 0;
  std::int32_t FCommentStart = 0;
  THtmlStdDoctype FDoctype;
};

}  // namespace tesselo
