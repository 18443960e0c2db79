/*
 * Checks an HTML text for three kinds of problems, each switched on by an option: syntax errors
 * the standard tokenizer reports, places where the browser's tree construction repairs the
 * structure, and page checks on ids, fragment links, labels and img alt texts. CheckHtmlMarkup
 * runs the tokenizer with a TStructureChecker as its token sink. The checker keeps a stack of open
 * elements, the list of active formatting elements and a document phase, and it switches the
 * tokenizer into a text state after elements such as script and title. Problems are collected with
 * byte positions. They are then sorted by start, and one walk over the text turns starts and ends
 * into code points and adds lines and columns.
 */
#include "core/parsers/html_problems.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <unordered_map>
#include <unordered_set>

#include "core/parsers/html_standard_tokenizer.h"
#include "core/parsers/utf8_chars.h"

namespace tesselo {

namespace {

using TErr = THtmlTokenizerError;
using TNames = std::unordered_set<std::string_view>;

// In the order of THtmlTokenizerError.
constexpr std::array<std::string_view, 47> kSyntaxMessages{
    "A control character that is not allowed in HTML.",
    "A noncharacter, a code point that is never a character.",
    "An end tag cannot have attributes.",
    "An end tag cannot end with \"/>\".",
    "A \"/\" inside a tag that does not close it.",
    "A NUL character, which the browser drops or replaces.",
    "\"<?\" does not start anything in HTML; the browser reads it as a comment.",
    "\"<\" is not followed by a tag name; write \"&lt;\" for a literal \"<\".",
    "An attribute name cannot start with \"=\".",
    "\"</>\" has no tag name; the browser drops it.",
    "A quote or \"<\" inside an attribute name.",
    "\"&\" starts no character reference the browser knows.",
    "A character reference without its closing \";\".",
    "Unexpected text after the doctype's system identifier.",
    "A quote, \"<\", \"=\" or \"`\" in an unquoted attribute value; put the value in quotes.",
    "The text ends right after \"<\"; write \"&lt;\" for a literal \"<\".",
    "The tag is never closed with \">\": the text ends inside it.",
    "\"=\" is not followed by a value.",
    "Attributes need white space between them.",
    "The doctype needs white space after \"PUBLIC\".",
    "The doctype needs white space between its public and system identifiers.",
    "The doctype needs white space after \"SYSTEM\".",
    "The doctype's public identifier needs quotes.",
    "The doctype's system identifier needs quotes.",
    "\"PUBLIC\" is not followed by an identifier.",
    "\"SYSTEM\" is not followed by an identifier.",
    "The doctype's public identifier is cut short by \">\".",
    "The doctype's system identifier is cut short by \">\".",
    "CDATA sections belong in SVG and MathML only; the browser reads this as a comment.",
    "\"<!\" starts no comment, doctype or CDATA section; the browser reads it as a comment.",
    "The text ends inside a script's \"<!--\" section.",
    "The doctype is never closed with \">\": the text ends inside it.",
    "\"<!--\" inside a comment; comments do not nest.",
    "\"<!-->\" or \"<!--->\" ends the comment at once.",
    "The comment is never closed with \"-->\": the text ends inside it.",
    "A comment closed with \"--!>\" instead of \"-->\".",
    "The CDATA section is never closed with \"]]>\": the text ends inside it.",
    "\"&#\" is not followed by digits.",
    "A character reference to NUL.",
    "A character reference to a surrogate, which is not a character.",
    "A character reference past the last Unicode code point.",
    "A character reference to a control character.",
    "A character reference to a noncharacter.",
    "The doctype needs white space before its name.",
    "The doctype has no name.",
    "Unexpected text after the doctype's name.",
    "The attribute is already set on this tag; the browser keeps the first.",
};

// Elements without content or end tag: "/>" on one of them draws no problem. StartTag reconstructs
// formatting for them but does not push them; col goes through TablePart instead.
const TNames kVoid{"area",  "base",  "basefont", "bgsound", "br",    "col",    "embed",
                   "frame", "hr",    "image",    "img",     "input", "keygen", "link",
                   "meta",  "param", "source",   "track",   "wbr"};
// Start tags that end a paragraph open in button scope; li, dd and dt first end the list item of
// their kind.
const TNames kClosesP{"address", "article", "aside",   "blockquote", "center",    "details",
                      "dialog",  "dir",     "div",     "dl",         "fieldset",  "figcaption",
                      "figure",  "footer",  "header",  "hgroup",     "main",      "menu",
                      "nav",     "ol",      "p",       "search",     "section",   "summary",
                      "ul",      "h1",      "h2",      "h3",         "h4",        "h5",
                      "h6",      "pre",     "listing", "form",       "plaintext", "table",
                      "hr",      "xmp",     "dd",      "dt",         "li"};
// End tags closed through the scope search in EndTag, alongside li, dd, dt and headings; one with
// nothing of its name in scope is stray.
const TNames kBlockEnd{"address",    "article", "aside",  "blockquote", "button", "center",
                       "details",    "dialog",  "dir",    "div",        "dl",     "fieldset",
                       "figcaption", "figure",  "footer", "header",     "hgroup", "listing",
                       "main",       "menu",    "nav",    "ol",         "pre",    "search",
                       "section",    "summary", "ul",     "form"};
// Elements entered in the formatting list: Reconstruct reopens them after a block closed them
// early, and their end tags go through AdoptionAgency.
const TNames kFormatting{"a",    "b", "big",   "code",   "em",     "font", "i",
                         "nobr", "s", "small", "strike", "strong", "tt",   "u"};
// Elements whose end tag may be left out. GenerateImpliedEndTags pops them without a problem, and
// closing a table part does not name them as still open.
const TNames kImpliedEnd{"dd", "dt", "li", "optgroup", "option", "p", "rb", "rp", "rt", "rtc"};
// Elements that bound searches. An end tag of another name does not look past one; a list-item
// search stops at one (except address, div and p); and the adoption repair moves a formatting
// element above the first one it finds.
const TNames kSpecial{
    "address",    "applet",   "area",   "article", "aside",     "base",     "basefont", "bgsound",
    "blockquote", "body",     "br",     "button",  "caption",   "center",   "col",      "colgroup",
    "dd",         "details",  "dir",    "div",     "dl",        "dt",       "embed",    "fieldset",
    "figcaption", "figure",   "footer", "form",    "frame",     "frameset", "h1",       "h2",
    "h3",         "h4",       "h5",     "h6",      "head",      "header",   "hgroup",   "hr",
    "html",       "iframe",   "img",    "input",   "keygen",    "li",       "link",     "listing",
    "main",       "marquee",  "menu",   "meta",    "nav",       "noembed",  "noframes", "noscript",
    "object",     "ol",       "p",      "param",   "plaintext", "pre",      "script",   "search",
    "section",    "select",   "source", "style",   "summary",   "table",    "tbody",    "td",
    "template",   "textarea", "tfoot",  "th",      "thead",     "title",    "tr",       "track",
    "ul",         "wbr",      "xmp"};
// Start tags that keep the phase before the body. Any other start tag, and any end tag but </br>,
// moves the phase into the body.
const TNames kHeadOnly{"base",     "basefont", "bgsound", "link",     "meta", "title", "noscript",
                       "noframes", "style",    "script",  "template", "head", "html"};
// Open elements under which solid text and most start tags are foster-parented, that is moved out
// before the table.
const TNames kTableContext{"table", "tbody", "thead", "tfoot", "tr"};
// Start tags that may stand directly inside a table context without being reported as moved out.
const TNames kTableAllowed{"caption", "colgroup", "col",      "tbody", "thead",
                           "tfoot",   "td",       "th",       "tr",    "table",
                           "style",   "script",   "template", "form",  "input"};
// Start tags handled by TablePart, and end tags that are looked up in table scope.
const TNames kTablePart{"caption", "col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"};
// Elements that may still be open at the end of the text without a problem.
const TNames kOkAtEof{"dd",  "dt",    "li", "optgroup", "option", "p",     "rb", "rp",   "rt",
                      "rtc", "tbody", "td", "tfoot",    "th",     "thead", "tr", "body", "html"};
// HTML start tags that end SVG or MathML content; font does too, but only with a color, face or
// size attribute.
const TNames kBreakout{
    "b",      "big",  "blockquote", "body",  "br",   "center", "code",    "dd",   "div",
    "dl",     "dt",   "em",         "embed", "h1",   "h2",     "h3",      "h4",   "h5",
    "h6",     "head", "hr",         "i",     "img",  "li",     "listing", "menu", "meta",
    "nobr",   "ol",   "p",          "pre",   "ruby", "s",      "small",   "span", "strong",
    "strike", "sub",  "sup",        "table", "tt",   "u",      "ul",      "var"};

// Matches "h1" to "h6" exactly: "h7", "h10" and "H1" do not match.
bool IsHeading(std::string_view aName) {
  return aName.size() == 2 && aName[0] == 'h' && aName[1] >= '1' && aName[1] <= '6';
}

// The namespace of an open element. Only Html elements are counted by name and matched by end tags
// in the HTML rules.
enum class TNs : std::uint8_t { Html, Svg, MathMl };

// One entry of the stack of open elements. Start and End are its start tag's byte range, used in
// messages. Id is new for every opening, so an element reopened by Reconstruct or copied by
// AdoptionAgency becomes a distinct entry that the formatting list points to by id.
struct TOpen {
  std::string Name;
  TNs Ns = TNs::Html;
  bool HtmlIntegration = false;  // SVG foreignObject/desc/title, MathML annotation-xml as HTML
  bool TextIntegration = false;  // MathML mi, mo, mn, ms, mtext
  std::int32_t Start = 0;
  std::int32_t End = 0;
  std::uint32_t Id = 0;
};

// An entry of the active formatting list. It refers to its open element only by Id, so it outlives
// the element being popped; this is how Reconstruct tells which ones to reopen. Markers are pushed
// for cells, captions, applet, marquee, object and template, and they bound the searches back
// through the list.
struct TFormattingEntry {
  std::uint32_t Id = 0;  // 0: a marker
  std::string Name;
  std::int32_t Start = 0;
  std::int32_t End = 0;
};

// Builds the tag text used in messages: Tag("p", true) gives "</p>".
std::string Tag(std::string_view aName, bool aEnd = false) {
  return std::string(aEnd ? "</" : "<") + std::string(aName) + ">";
}

// Follows the browser's tree construction far enough to tell where it repairs the page: the
// stack of open elements, the list of formatting elements it reopens, tables and foreign
// content. It builds no tree.
class TStructureChecker : public IHtmlTokenSink {
 public:
  // FOptions is a copy, so StartTag's temporary change of Structure never reaches the caller.
  // Problems are appended to aOut, which must outlive the checker.
  TStructureChecker(const THtmlCheckOptions& aOptions, std::vector<TNuMarkupProblem>& aOut)
      : FOptions(aOptions), FOut(aOut) {}

  // Lets title, script, style and similar start tags switch the tokenizer's state; without a
  // tokenizer only FInText is kept.
  void SetTokenizer(THtmlStandardTokenizer* aTokenizer) { FTokenizer = aTokenizer; }

  // The error's value indexes kSyntaxMessages, so that table must follow the order of
  // THtmlTokenizerError.
  void OnError(THtmlTokenizerError aError, std::int32_t aStart, std::int32_t aEnd) override {
    if (FOptions.Syntax) {
      Add(TNuProblemKind::Syntax, TNuProblemSeverity::Error, HtmlTokenizerErrorCode(aError), aStart,
          aEnd, std::string(kSyntaxMessages[static_cast<std::size_t>(aError)]));
    }
  }

  // Only a doctype met in the Initial phase counts, and it moves the phase to BeforeBody. One
  // named html with no public id, and with either no system id or about:legacy-compat, passes; any
  // other draws a problem.
  void OnDoctype(const THtmlStdDoctype& aDoctype) override {
    if (FPhase != TPhase::Initial) {
      Structure("misplaced-doctype", aDoctype.Start, aDoctype.End,
                "A doctype belongs at the very start of the page; the browser ignores this one.");
      return;
    }
    FPhase = TPhase::BeforeBody;
    if (aDoctype.Name != "html" || aDoctype.HasPublicId ||
        (aDoctype.HasSystemId && aDoctype.SystemId != "about:legacy-compat")) {
      Structure("non-conforming-doctype", aDoctype.Start, aDoctype.End,
                "Not the doctype of today's HTML; write <!DOCTYPE html>.");
    }
  }

  // Comments change neither the phase nor the stack, so a comment before the doctype does not make
  // the doctype missing.
  void OnComment(std::int32_t, std::int32_t) override {}

  // Text inside a text-only element belongs to that element. White space alone (aFirstSolid at or
  // past aEnd) neither ends the phase before the body nor counts as content after it. Solid text
  // directly under a table context is reported as foster-parented; elsewhere in HTML content it
  // first reopens the formatting elements, as the browser does before inserting text.
  void OnText(std::int32_t aStart, std::int32_t aEnd, std::int32_t aFirstSolid) override {
    if (FInText) {
      return;
    }
    if (aFirstSolid >= aEnd) {
      return;
    }
    MissingDoctype(aFirstSolid, aEnd);
    if (FPhase == TPhase::BeforeBody) {
      FPhase = TPhase::Body;
    } else if (FPhase == TPhase::AfterBody) {
      ContentAfterBody(aFirstSolid, aEnd);
    }
    (void)aStart;
    if (!InHtmlContent()) {
      return;
    }
    if (!FStack.empty() && FStack.back().Ns == TNs::Html &&
        kTableContext.contains(FStack.back().Name)) {
      Structure("foster-parented-content", aFirstSolid, aEnd,
                "Text directly inside " + Tag(FStack.back().Name) +
                    "; the browser moves it out, before the table.");
      return;
    }
    Reconstruct(aFirstSolid);
  }

  void OnTag(const THtmlStdTag& aTag) override {
    if (aTag.IsEnd) {
      EndTag(aTag);
    } else {
      StartTag(aTag);
    }
  }

  // A text with no tag and no solid text still gets the missing-doctype problem, at the end
  // position. Reference checks run here because only now is every id known. A text-only element
  // left open is reported under its own code and popped, so the loop below does not report it
  // again.
  void OnEof(std::int32_t aPos) override {
    MissingDoctype(aPos, aPos);
    CheckReferences();
    if (FInText) {
      Structure("eof-in-element-that-can-contain-only-text", aPos, aPos,
                "The text ends inside " + Tag(FStack.back().Name) + ", which is never closed.");
      PopBack();
    }
    for (const TOpen& open : FStack) {
      if (open.Ns == TNs::Html && !kOkAtEof.contains(open.Name)) {
        Structure("open-elements-left-after-eof", open.Start, open.End,
                  Tag(open.Name) + " is never closed.");
      }
    }
  }

  // CDATA sections are read as such in SVG and MathML, but not where those hold HTML or text.
  bool InForeignContent() const override { return !InHtmlContent(); }

 private:
  // Initial lasts until a doctype or any content. BeforeBody lasts until <body>, solid text or a
  // start tag outside kHeadOnly. AfterBody follows </body> or </html>, until later content brings
  // the phase back to Body.
  enum class TPhase : std::uint8_t { Initial, BeforeBody, Body, AfterBody };

  void Add(TNuProblemKind aKind, TNuProblemSeverity aSeverity, std::string_view aCode,
           std::int32_t aStart, std::int32_t aEnd, std::string aMessage) {
    TNuMarkupProblem problem;
    problem.Kind = aKind;
    problem.Severity = aSeverity;
    problem.Code = aCode;
    problem.Start = aStart;
    problem.End = aEnd;
    problem.Message = std::move(aMessage);
    FOut.push_back(std::move(problem));
  }

  // Drops the problem when its kind's option is off, so that callers report without testing
  // options; Page below does the same.
  void Structure(std::string_view aCode, std::int32_t aStart, std::int32_t aEnd,
                 std::string aMessage, TNuProblemSeverity aSeverity = TNuProblemSeverity::Error) {
    if (FOptions.Structure) {
      Add(TNuProblemKind::Structure, aSeverity, aCode, aStart, aEnd, std::move(aMessage));
    }
  }

  void Page(std::string_view aCode, std::int32_t aStart, std::int32_t aEnd, std::string aMessage,
            TNuProblemSeverity aSeverity = TNuProblemSeverity::Error) {
    if (FOptions.Page) {
      Add(TNuProblemKind::Page, aSeverity, aCode, aStart, aEnd, std::move(aMessage));
    }
  }

  // The browser puts what follows </body> or </html> back into the body; told once.
  void ContentAfterBody(std::int32_t aStart, std::int32_t aEnd) {
    FPhase = TPhase::Body;
    Structure("content-after-body", aStart, aEnd,
              "Content after </body> or </html>; the browser moves it into the body.");
  }

  // Called first by text, tags and the end of the text. Leaving Initial makes the problem appear
  // at most once per check, at the first place that needs a doctype.
  void MissingDoctype(std::int32_t aStart, std::int32_t aEnd) {
    if (FPhase == TPhase::Initial) {
      FPhase = TPhase::BeforeBody;
      Structure("missing-doctype", aStart, aEnd,
                "The page has no <!DOCTYPE html>; the browser shows it in quirks mode.");
    }
  }

  // Whether the next token follows the HTML rules rather than those of foreign content.
  bool InHtmlContent() const {
    // HTML rules apply on an empty stack, under an HTML element, or directly under an SVG or
    // MathML integration point.
    return FStack.empty() || FStack.back().Ns == TNs::Html || FStack.back().HtmlIntegration ||
           FStack.back().TextIntegration;
  }

  // Integration points are settled before the entry is counted. annotation-xml holds HTML only
  // when its encoding attribute, lower-cased, is text/html or application/xhtml+xml.
  void Push(const THtmlStdTag& aTag, TNs aNs) {
    TOpen open;
    open.Name = aTag.Name;
    open.Ns = aNs;
    open.Start = aTag.Start;
    open.End = aTag.End;
    open.Id = ++FNextId;
    if (aNs == TNs::Svg) {
      open.HtmlIntegration =
          open.Name == "foreignobject" || open.Name == "desc" || open.Name == "title";
    } else if (aNs == TNs::MathMl) {
      open.TextIntegration = open.Name == "mi" || open.Name == "mo" || open.Name == "mn" ||
                             open.Name == "ms" || open.Name == "mtext";
      if (open.Name == "annotation-xml") {
        const THtmlStdAttr* encoding = aTag.Attr("encoding");
        std::string value = encoding ? encoding->Value : std::string();
        std::transform(value.begin(), value.end(), value.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        open.HtmlIntegration = value == "text/html" || value == "application/xhtml+xml";
      }
    }
    MarkOpen(open);
    FStack.push_back(std::move(open));
  }

  // The index of the element named aName that is in the given scope, -1 when there is none.
  int InScope(const std::string& aName, const TNames* aExtra = nullptr,
              bool aTableScope = false) const {
    // The count by name answers at once when no element of that name is open, which spares a walk
    // down a deep stack.
    if (!AnyOpen(aName)) {
      return -1;
    }
    // Walks from the innermost element down. Table scope stops only at table, template and html,
    // and passes foreign elements. The ordinary scope also stops at the listed HTML elements, at
    // aExtra (button for button scope, ol and ul for list items), and at foreign integration
    // points.
    for (int i = static_cast<int>(FStack.size()) - 1; i >= 0; --i) {
      const TOpen& open = FStack[static_cast<std::size_t>(i)];
      if (open.Ns == TNs::Html && open.Name == aName) {
        return i;
      }
      if (aTableScope) {
        if (open.Ns == TNs::Html &&
            (open.Name == "table" || open.Name == "template" || open.Name == "html")) {
          return -1;
        }
        continue;
      }
      if (open.Ns == TNs::Html) {
        static const TNames kScope{"applet", "caption", "html",   "table",   "td",
                                   "th",     "marquee", "object", "template"};
        if (kScope.contains(open.Name) || (aExtra && aExtra->contains(open.Name))) {
          return -1;
        }
      } else if (open.HtmlIntegration || open.TextIntegration) {
        return -1;
      }
    }
    return -1;
  }
  int InButtonScope(const std::string& aName) const {
    static const TNames kButton{"button"};
    return InScope(aName, &kButton);
  }

  bool CurrentIs(std::string_view aName) const {
    return !FStack.empty() && FStack.back().Ns == TNs::Html && FStack.back().Name == aName;
  }

  // Pops elements whose end tag may be left out, stopping at aExcept. With div, ul, li, p open and
  // aExcept "li", p is popped and li stays on top; an empty aExcept pops every such element on
  // top.
  void GenerateImpliedEndTags(std::string_view aExcept) {
    while (!FStack.empty() && FStack.back().Ns == TNs::Html &&
           kImpliedEnd.contains(FStack.back().Name) && FStack.back().Name != aExcept) {
      PopBack();
    }
  }

  // The open elements above index aIndex, as "<b>, <i>" for a message.
  std::string OpenAbove(std::size_t aIndex) const {
    // Names at most five elements. With html, body, p, b, i open and aIndex 2, it gives "<b>,
    // <i>"; with eight elements above aIndex, it gives five names and " and 3 more".
    constexpr std::size_t kNamed = 5;
    std::string names;
    for (std::size_t i = aIndex + 1; i < FStack.size() && i <= aIndex + kNamed; ++i) {
      names += (names.empty() ? "" : ", ") + Tag(FStack[i].Name);
    }
    if (FStack.size() > aIndex + 1 + kNamed) {
      names += " and " + std::to_string(FStack.size() - aIndex - 1 - kNamed) + " more";
    }
    return names;
  }

  // Every change of the stack goes through these, which keep the counts that answer "is it
  // open" at once: a page can hold many thousands of open elements.
  void MarkOpen(const TOpen& aOpen) {
    // Grows 1024 slots past the id so that new ids rarely resize the vector; ids start at 1, and
    // slot 0 stays free for markers.
    if (FIsOpen.size() <= aOpen.Id) {
      FIsOpen.resize(aOpen.Id + 1024);
    }
    FIsOpen[aOpen.Id] = 1;
    if (aOpen.Ns == TNs::Html) {
      ++FOpenNames[aOpen.Name];
    }
  }
  // Takes an entry that MarkOpen counted, so the count by name does not drop below zero.
  void MarkClosed(const TOpen& aOpen) {
    FIsOpen[aOpen.Id] = 0;
    if (aOpen.Ns == TNs::Html) {
      --FOpenNames[aOpen.Name];
    }
  }
  // Leaves aIndex elements: PopTo(i) removes the element at i and everything above it.
  void PopTo(std::size_t aIndex) {
    while (FStack.size() > aIndex) {
      PopBack();
    }
  }
  void PopBack() {
    MarkClosed(FStack.back());
    FStack.pop_back();
  }
  bool AnyOpen(const std::string& aName) const {
    const auto it = FOpenNames.find(aName);
    return it != FOpenNames.end() && it->second > 0;
  }

  // Ids beyond the vector were never opened, and a marker's id 0 is never marked open.
  bool IsOpen(std::uint32_t aId) const { return aId < FIsOpen.size() && FIsOpen[aId] != 0; }

  // Reopens the formatting elements that an end tag of a block closed early, as the browser
  // does before it inserts text or an element.
  void Reconstruct(std::int32_t aPos) {
    // Nothing is done when the list is empty, ends in a marker, or its last entry is still open.
    // Otherwise the walk goes back to the earliest closed entry after the last marker or open
    // entry, and reopens it and every entry after it as new stack entries with new ids. After
    // "<p><b><i>x</p>", the next text reopens both b and i.
    if (FFormatting.empty() || FFormatting.back().Id == 0 || IsOpen(FFormatting.back().Id)) {
      return;
    }
    std::size_t first = FFormatting.size();
    while (first > 0 && FFormatting[first - 1].Id != 0 && !IsOpen(FFormatting[first - 1].Id)) {
      --first;
    }
    for (std::size_t i = first; i < FFormatting.size(); ++i) {
      TOpen open;
      open.Name = FFormatting[i].Name;
      open.Start = FFormatting[i].Start;
      open.End = FFormatting[i].End;
      open.Id = ++FNextId;
      FFormatting[i].Id = open.Id;
      MarkOpen(open);
      FStack.push_back(std::move(open));
    }
    (void)aPos;
  }

  // Removes the first entry with this id; an id not in the list changes nothing.
  void RemoveFormatting(std::uint32_t aId) {
    const auto it = std::find_if(FFormatting.begin(), FFormatting.end(),
                                 [aId](const TFormattingEntry& e) { return e.Id == aId; });
    if (it != FFormatting.end()) {
      FFormatting.erase(it);
    }
  }

  // Pops entries up to and including the last marker, or all of them when there is no marker.
  void ClearFormattingToMarker() {
    while (!FFormatting.empty()) {
      const bool marker = FFormatting.back().Id == 0;
      FFormatting.pop_back();
      if (marker) {
        break;
      }
    }
  }

  // The formatting element named aName after the last marker, or null.
  TFormattingEntry* FindFormatting(std::string_view aName) {
    // Searches from the newest entry and stops at a marker, so a formatting element opened outside
    // the current cell, caption or object is not found. The pointer is into FFormatting and stays
    // good only until the list changes.
    for (auto it = FFormatting.rbegin(); it != FFormatting.rend() && it->Id != 0; ++it) {
      if (it->Name == aName) {
        return &*it;
      }
    }
    return nullptr;
  }

  // The browser's repair of an end tag of a formatting element; false when the tag is left to
  // the rule for any other end tag.
  bool AdoptionAgency(const THtmlStdTag& aTag) {
    // An element of the tag's name on top that has no formatting entry is simply popped.
    if (CurrentIs(aTag.Name) && !IsFormattingEntry(FStack.back().Id)) {
      PopBack();
      return true;
    }
    // The browser repeats its repair up to eight times; one problem tells it.
    for (int round = 0; round < 8; ++round) {
      // Each round takes the newest matching entry after the last marker. With none in the first
      // round, the tag goes on to the rules for other end tags (false); in a later round, the
      // repair is finished.
      TFormattingEntry* entry = FindFormatting(aTag.Name);
      if (entry == nullptr) {
        return round > 0;
      }
      const std::uint32_t id = entry->Id;
      const auto at = std::find_if(FStack.begin(), FStack.end(),
                                   [id](const TOpen& aOpen) { return aOpen.Id == id; });
      // An entry whose element was already popped, for example by a block's end tag, is only
      // dropped from the list.
      if (at == FStack.end()) {
        Structure("end-tag-without-matching-open-element", aTag.Start, aTag.End,
                  Tag(aTag.Name, true) + " closes an element that is already closed.");
        RemoveFormatting(id);
        return true;
      }
      const auto index = static_cast<std::size_t>(at - FStack.begin());
      // The formatting element must be the innermost of its name in scope; one behind a table,
      // cell or similar boundary is left alone.
      if (InScope(aTag.Name) != static_cast<int>(index)) {
        Structure("end-tag-without-matching-open-element", aTag.Start, aTag.End,
                  Tag(aTag.Name, true) + " cannot close the " + Tag(aTag.Name) +
                      " outside the element it is in; the browser ignores it.");
        return true;
      }
      if (index + 1 != FStack.size() && round == 0) {
        Structure("misnested-formatting-element", aTag.Start, aTag.End,
                  Tag(aTag.Name, true) + " closes " + Tag(aTag.Name) + " while " +
                      OpenAbove(index) +
                      " opened inside it is still open; the browser splits the elements to "
                      "repair the nesting.");
      }
      // The furthest block is the first special or foreign element above the formatting one.
      // Without one, the formatting element and all above it are popped: "<b><i>x</b>" closes
      // both, and i keeps its entry, so it is reopened before the next text.
      std::size_t furthest = FStack.size();
      for (std::size_t i = index + 1; i < FStack.size(); ++i) {
        if (FStack[i].Ns != TNs::Html || kSpecial.contains(FStack[i].Name)) {
          furthest = i;
          break;
        }
      }
      if (furthest == FStack.size()) {
        PopTo(index);
        RemoveFormatting(id);
        return true;
      }
      // The block keeps its place and gets a copy of the formatting element inside it, which
      // holds the block's content.
      TOpen copy = FStack[index];
      // The copy's new id goes into the entry. The copy sits just above the furthest block, and
      // the original is taken out from below. For "<b><div>x</b>" the stack b, div becomes div,
      // b', and the next round finds b' on top and pops it.
      copy.Id = ++FNextId;
      entry->Id = copy.Id;
      MarkOpen(copy);
      FStack.insert(FStack.begin() + static_cast<std::ptrdiff_t>(furthest) + 1, std::move(copy));
      MarkClosed(FStack[index]);
      FStack.erase(FStack.begin() + static_cast<std::ptrdiff_t>(index));
    }
    return true;
  }

  bool IsFormattingEntry(std::uint32_t aId) const {
    return std::any_of(FFormatting.begin(), FFormatting.end(),
                       [aId](const TFormattingEntry& e) { return e.Id == aId; });
  }

  void SetTextState(THtmlStandardTokenizer::TState aState) {
    if (FTokenizer) {
      FTokenizer->SetState(aState);
    }
  }

  // An id is kept with the start of its first use. A repeated non-empty id is reported at its
  // value, or at the attribute name when the value has no position. Only href values of "#" plus
  // at least one character are kept as fragment links, and name counts as a target only on a.
  void CheckAttributes(const THtmlStdTag& aTag) {
    if (const THtmlStdAttr* id = aTag.Attr("id"); id && !id->Value.empty()) {
      const auto [it, added] = FIds.emplace(id->Value, id->NameStart);
      if (!added) {
        const std::int32_t start = id->ValueStart >= 0 ? id->ValueStart : id->NameStart;
        const std::int32_t end = id->ValueEnd >= 0 ? id->ValueEnd : id->NameEnd;
        Page("duplicate-id", start, end,
             "The id \"" + id->Value + "\" is already used by an earlier element.");
      }
    }
    if (aTag.Name == "a" || aTag.Name == "area") {
      const THtmlStdAttr* href = aTag.Attr("href");
      if (href && href->Value.size() > 1 && href->Value[0] == '#' && href->ValueStart >= 0) {
        FFragmentLinks.push_back({href->Value.substr(1), href->ValueStart, href->ValueEnd});
      }
      if (const THtmlStdAttr* anchor = aTag.Attr("name"); anchor && aTag.Name == "a") {
        FAnchorNames.insert(anchor->Value);
      }
    } else if (aTag.Name == "label") {
      if (const THtmlStdAttr* target = aTag.Attr("for"); target && target->ValueStart >= 0) {
        FLabelTargets.push_back({target->Value, target->ValueStart, target->ValueEnd});
      }
    }
    // Only a missing alt is reported; alt="" passes.
    if (aTag.Name == "img" && aTag.Attr("alt") == nullptr) {
      Page("img-missing-alt", aTag.Start, aTag.End,
           "<img> has no alt attribute: give it a text for readers who cannot see the "
           "picture, or alt=\"\" when it is decoration.");
    }
  }

  // Links within the page and labels name ids that must be there once the page is read.
  void CheckReferences() {
    // A link target is found when the name, as written or percent-decoded, is an id or an a name;
    // "top" in any case passes. Missing link targets are warnings and missing label targets are
    // errors, and label names are compared only as written.
    for (const TReference& link : FFragmentLinks) {
      const std::string decoded = PercentDecoded(link.Name);
      if (FIds.contains(link.Name) || FIds.contains(decoded) || FAnchorNames.contains(link.Name) ||
          FAnchorNames.contains(decoded) || EqualsIgnoreAsciiCase(link.Name, "top")) {
        continue;
      }
      Page("fragment-without-target", link.Start, link.End,
           "No element has the id \"" + decoded + "\" this link goes to.",
           TNuProblemSeverity::Warning);
    }
    for (const TReference& label : FLabelTargets) {
      if (!FIds.contains(label.Name)) {
        Page("label-for-without-control", label.Start, label.End,
             "No element has the id \"" + label.Name + "\" this label's for names.");
      }
    }
  }

  // Replaces each '%' followed by two hex digits with the byte they give, so "a%20b" becomes "a
  // b". A '%' without two hex digits after it stays as it is.
  static std::string PercentDecoded(const std::string& aText) {
    std::string out;
    for (std::size_t i = 0; i < aText.size(); ++i) {
      const auto hex = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
      };
      if (aText[i] == '%' && i + 2 < aText.size() && hex(aText[i + 1]) >= 0 &&
          hex(aText[i + 2]) >= 0) {
        out.push_back(static_cast<char>(hex(aText[i + 1]) * 16 + hex(aText[i + 2])));
        i += 2;
      } else {
        out.push_back(aText[i]);
      }
    }
    return out;
  }

  // Compares byte by byte through std::tolower, so only case differences are ignored; strings of
  // different length never match.
  static bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) ==
                    std::tolower(static_cast<unsigned char>(y));
           });
  }

  // Steps run in the browser's order: leave foreign content where needed, check attributes, handle
  // svg, math and the document-level elements, report foster-parenting, close paragraphs, list
  // items, headings, links or buttons, reopen formatting, then push and set the tokenizer state.
  void StartTag(const THtmlStdTag& aTag) {
    MissingDoctype(aTag.Start, aTag.End);
    // In foreign content a start tag stays foreign, unless the top is a MathML text integration
    // point and the tag is neither mglyph nor malignmark. A foreign start tag takes the current
    // element's namespace; with "/>" it is not pushed.
    if (!InHtmlContent() &&
        !(FStack.back().TextIntegration && aTag.Name != "mglyph" && aTag.Name != "malignmark")) {
      if (!kBreakout.contains(aTag.Name) &&
          !(aTag.Name == "font" &&
            (aTag.Attr("color") || aTag.Attr("face") || aTag.Attr("size")))) {
        const TNs ns = FStack.back().Ns;
        if (!aTag.SelfClosing) {
          Push(aTag, ns);
        }
        return;
      }
      // A breakout tag pops foreign elements until HTML rules apply, then goes on as an HTML start
      // tag.
      Structure("html-element-in-foreign-content", aTag.Start, aTag.End,
                Tag(aTag.Name) + " inside SVG or MathML ends it; the browser closes the " +
                    Tag(FStack.back().Name) + " and what encloses it first.");
      while (!FStack.empty() && !InHtmlContent()) {
        PopBack();
      }
    }
    // Ids, links, labels and alt texts are collected only when page problems are wanted.
    if (FOptions.Page) {
      CheckAttributes(aTag);
    }
    const std::string& name = aTag.Name;
    // svg and math open foreign content after reopening formatting; "<svg/>" opens nothing.
    if (name == "svg" || name == "math") {
      Reconstruct(aTag.Start);
      if (!aTag.SelfClosing) {
        Push(aTag, name == "svg" ? TNs::Svg : TNs::MathMl);
      }
      return;
    }
    if (aTag.SelfClosing && !kVoid.contains(name)) {
      Structure("non-void-html-element-start-tag-with-trailing-solidus", aTag.Start, aTag.End,
                "\"/>\" does not close " + Tag(name) +
                    " in HTML; the element stays open until its end tag.");
    }
    // These are never pushed, so the stack holds only the content under the body. body and
    // frameset also end the phase before the body.
    if (name == "html" || name == "head" || name == "body" || name == "frameset") {
      if (name == "body" || name == "frameset") {
        FPhase = TPhase::Body;
      }
      return;
    }
    if (FPhase == TPhase::BeforeBody && !kHeadOnly.contains(name)) {
      FPhase = TPhase::Body;
    }
    if (FPhase == TPhase::AfterBody) {
      ContentAfterBody(aTag.Start, aTag.End);
    }
    // A new paragraph forgets the block that ended the previous one, so a later stray </p> is
    // reported without that cause.
    if (name == "p") {
      FClosedP = {};
    }
    // Only the current element decides. A start tag not allowed there is reported but then handled
    // as usual.
    const bool inTable = !FStack.empty() && FStack.back().Ns == TNs::Html &&
                         kTableContext.contains(FStack.back().Name);
    if (inTable && !kTableAllowed.contains(name)) {
      Structure("foster-parented-content", aTag.Start, aTag.End,
                Tag(name) + " cannot be directly inside " + Tag(FStack.back().Name) +
                    "; the browser moves it out, before the table.");
    }
    if (kTablePart.contains(name)) {
      TablePart(aTag);
      return;
    }
    // The enclosing table and everything inside it are popped before the new table is pushed.
    if (name == "table" && inTable) {
      Structure("table-in-table", aTag.Start, aTag.End,
                "<table> directly inside a table closes that table first.");
      if (const int table = InScope("table", nullptr, true); table >= 0) {
        PopTo(static_cast<std::size_t>(table));
      }
    }
    // li, dd and dt first close the list item of their kind. Then a paragraph open in button scope
    // is closed, together with any elements on top of it whose end tags may be left out.
    if (kClosesP.contains(name)) {
      if (name == "li" || name == "dd" || name == "dt") {
        CloseListItem(name);
      }
      const int p = InButtonScope("p");
      if (p >= 0) {
        // Leaving out </p> before a block is allowed; it is only worth telling when a </p>
        // comes later and finds no paragraph.
        FClosedP = {FStack[static_cast<std::size_t>(p)].Start, aTag.Start, aTag.End, name};
        GenerateImpliedEndTags("p");
        PopTo(static_cast<std::size_t>(p));
      }
      // Only a heading directly on top is closed; a heading further down the stack is left open.
      if (IsHeading(name) && !FStack.empty() && FStack.back().Ns == TNs::Html &&
          IsHeading(FStack.back().Name)) {
        Structure(
            "heading-in-heading", aTag.Start, aTag.End,
            Tag(name) + " inside " + Tag(FStack.back().Name) + " closes it: headings do not nest.");
        PopBack();
      }
    }
    // A second link while one is in the formatting list runs the adoption repair for a made-up
    // </a>, with structure problems silenced, so that only a-in-a is reported. The old entry is
    // then removed, and so is the old element if the repair left it open.
    if (name == "a") {
      if (TFormattingEntry* open = FindFormatting("a")) {
        const std::uint32_t id = open->Id;
        Structure("a-in-a", aTag.Start, aTag.End,
                  "<a> inside another link; the browser closes the first link here.");
        THtmlStdTag end;
        end.IsEnd = true;
        end.Name = "a";
        end.Start = aTag.Start;
        end.End = aTag.End;
        const bool quiet = FOptions.Structure;
        FOptions.Structure = false;
        AdoptionAgency(end);
        FOptions.Structure = quiet;
        RemoveFormatting(id);
        const auto at = std::find_if(FStack.begin(), FStack.end(),
                                     [id](const TOpen& aOpen) { return aOpen.Id == id; });
        if (at != FStack.end()) {
          MarkClosed(*at);
          FStack.erase(at);
        }
      }
    } else if (name == "button" && InScope("button") >= 0) {
      Structure("button-in-button", aTag.Start, aTag.End,
                "<button> inside another button; the browser closes the first one here.");
      GenerateImpliedEndTags("");
      PopTo(static_cast<std::size_t>(InScope("button")));
    }
    // Formatting is reopened before every element is inserted, void elements included.
    Reconstruct(aTag.Start);
    if (kVoid.contains(name)) {
      return;
    }
    Push(aTag, TNs::Html);
    // A formatting element's entry takes the id of the element just pushed; applet, marquee,
    // object and template push a marker instead.
    if (kFormatting.contains(name)) {
      FFormatting.push_back({FStack.back().Id, name, aTag.Start, aTag.End});
    } else if (name == "applet" || name == "marquee" || name == "object" || name == "template") {
      FFormatting.push_back({0, {}, 0, 0});
    }
    using TState = THtmlStandardTokenizer::TState;
    // Text-only elements switch the tokenizer and set FInText, so EndTag takes the next end tag as
    // theirs. plaintext switches the tokenizer without setting FInText.
    if (name == "title" || name == "textarea") {
      SetTextState(TState::Rcdata);
      FInText = true;
    } else if (name == "style" || name == "xmp" || name == "iframe" || name == "noembed" ||
               name == "noframes" || name == "noscript") {
      SetTextState(TState::Rawtext);
      FInText = true;
    } else if (name == "script") {
      SetTextState(TState::ScriptData);
      FInText = true;
    } else if (name == "plaintext") {
      SetTextState(TState::Plaintext);
    }
  }

  // Walks down to the nearest li (or, for dd and dt, either of those) and closes it after elements
  // with optional end tags. It gives up at a foreign element, or at a special element other than
  // address, div and p. For "<li><p>x<li>", p and the first li are closed.
  void CloseListItem(std::string_view aName) {
    for (int i = static_cast<int>(FStack.size()) - 1; i >= 0; --i) {
      const TOpen& open = FStack[static_cast<std::size_t>(i)];
      const bool match =
          open.Ns == TNs::Html &&
          (aName == "li" ? open.Name == "li" : open.Name == "dd" || open.Name == "dt");
      if (match) {
        GenerateImpliedEndTags(open.Name);
        PopTo(static_cast<std::size_t>(i));
        return;
      }
      if (open.Ns != TNs::Html || (kSpecial.contains(open.Name) && open.Name != "address" &&
                                   open.Name != "div" && open.Name != "p")) {
        return;
      }
    }
  }

  // When no table is in table scope, parts inside a template are pushed as they stand, and
  // elsewhere they are reported and ignored. Inside a table, col is not pushed.
  void TablePart(const THtmlStdTag& aTag) {
    const std::string& name = aTag.Name;
    const int table = InScope("table", nullptr, true);
    if (table < 0 && InsideTemplate()) {
      // A template's content may be rows or cells on their own; they go into a table later.
      Push(aTag, TNs::Html);
      return;
    }
    if (table < 0) {
      Structure("table-part-outside-table", aTag.Start, aTag.End,
                Tag(name) + " outside a table; the browser ignores the tag.");
      return;
    }
    if (name == "col") {
      return;
    }
    // A new cell, row or section ends the one that is open, as its end tag would.
    const bool cell = name == "td" || name == "th";
    // keep is how much of the stack stays: sections stay for rows and cells, and rows stay for
    // cells. With table, tbody, tr, td open, a new <td> pops the old td, and a new <tr> pops both
    // tr and td.
    std::size_t keep = static_cast<std::size_t>(table) + 1;
    for (std::size_t i = static_cast<std::size_t>(table) + 1; i < FStack.size(); ++i) {
      const std::string& open = FStack[i].Name;
      if (FStack[i].Ns != TNs::Html) {
        break;
      }
      if (open == "tbody" || open == "thead" || open == "tfoot") {
        if (name == "tbody" || name == "thead" || name == "tfoot" || name == "caption" ||
            name == "colgroup") {
          break;
        }
        keep = i + 1;
      } else if (open == "tr") {
        if (!cell) {
          break;
        }
        keep = i + 1;
      } else {
        // A cell is reported only when it holds more than one element with an optional end tag:
        // "<td><p>x<td>" passes, "<td><b>x<td>" does not.
        if ((open == "td" || open == "th") && i + 1 < FStack.size()) {
          const std::size_t child = i + 1;
          if (FStack[child].Ns != TNs::Html || !kImpliedEnd.contains(FStack[child].Name) ||
              FStack.size() > child + 1) {
            Structure("closing-of-element-with-open-child-elements", aTag.Start, aTag.End,
                      Tag(name) + " ends the " + Tag(open) + " while " + OpenAbove(i) +
                          " inside it is still open.");
          }
        }
        break;
      }
    }
    // Popping a cell also clears the formatting opened inside it.
    if (keep < FStack.size()) {
      PopTo(keep);
      ClearFormattingToMarkerIfCell();
    }
    Push(aTag, TNs::Html);
    // Cells and captions push a marker, so formatting opened outside them is not reopened inside.
    if (cell || name == "caption") {
      FFormatting.push_back({0, {}, 0, 0});
    }
  }

  // Whether the innermost of the open template and table elements is a template.
  bool InsideTemplate() const {
    if (!AnyOpen("template")) {
      return false;
    }
    for (auto it = FStack.rbegin(); it != FStack.rend(); ++it) {
      if (it->Ns == TNs::Html && (it->Name == "template" || it->Name == "table")) {
        return it->Name == "template";
      }
    }
    return false;
  }

  // Drops closed entries from the end first. The marker itself goes only when no td, th or caption
  // is open anywhere on the stack.
  void ClearFormattingToMarkerIfCell() {
    // Cells and captions hold a marker; closing one drops the formatting opened inside it.
    while (!FFormatting.empty() && FFormatting.back().Id != 0 && !IsOpen(FFormatting.back().Id)) {
      FFormatting.pop_back();
    }
    if (!FFormatting.empty() && FFormatting.back().Id == 0 && !CellOpen()) {
      FFormatting.pop_back();
    }
  }

  bool CellOpen() const { return AnyOpen("td") || AnyOpen("th") || AnyOpen("caption"); }

  void EndTag(const THtmlStdTag& aTag) {
    const std::string& name = aTag.Name;
    // Any end tag here is taken as the text-only element's end and pops it.
    if (FInText) {
      FInText = false;
      PopBack();
      return;
    }
    MissingDoctype(aTag.Start, aTag.End);
    // In SVG and MathML an end tag closes the foreign element of its name; one that names none
    // goes on to the HTML rules.
    if (!FStack.empty() && FStack.back().Ns != TNs::Html) {
      // Walks down through foreign elements only. The nearest one of the tag's name is closed with
      // all above it, and those above are reported. When none matches, the HTML rules below take
      // the tag.
      for (std::size_t i = FStack.size(); i-- > 0 && FStack[i].Ns != TNs::Html;) {
        if (FStack[i].Name == name) {
          if (i + 1 < FStack.size()) {
            Structure("closing-of-element-with-open-child-elements", aTag.Start, aTag.End,
                      Tag(name, true) + " also closes " + OpenAbove(i) + ", still open inside " +
                          Tag(name) + ".");
          }
          PopTo(i);
          return;
        }
      }
    }
    // html and body are never on the stack, so their end tags only move the phase.
    if (name == "html" || name == "body") {
      if (FPhase == TPhase::Body) {
        FPhase = TPhase::AfterBody;
      }
      return;
    }
    // </head> is stray only once the body has begun; before that it changes nothing.
    if (name == "head") {
      if (FPhase == TPhase::Body || FPhase == TPhase::AfterBody) {
        Stray(aTag);
      }
      return;
    }
    if (FPhase == TPhase::BeforeBody && name != "br" && !kHeadOnly.contains(name)) {
      FPhase = TPhase::Body;
    }
    // A </p> with no paragraph in button scope is reported. When a block start tag ended the last
    // paragraph, a warning at that block, and the line numbers in both messages, tell why.
    if (name == "p") {
      const int p = InButtonScope("p");
      if (p < 0) {
        std::string cause;
        if (FClosedP.BlockStart >= 0) {
          Structure("p-closed-by-block", FClosedP.BlockStart, FClosedP.BlockEnd,
                    Tag(FClosedP.BlockName) +
                        " cannot be inside a paragraph: it ends the <p> at "
                        "line " +
                        std::to_string(LineOf(FClosedP.ParagraphStart)) + ", so the </p> at line " +
                        std::to_string(LineOf(aTag.Start)) + " closes nothing.",
                    TNuProblemSeverity::Warning);
          cause = " (" + Tag(FClosedP.BlockName) + " at line " +
                  std::to_string(LineOf(FClosedP.BlockStart)) + " ended it)";
          FClosedP = {};
        }
        Structure("end-tag-without-matching-open-element", aTag.Start, aTag.End,
                  "</p> has no open paragraph to close" + cause +
                      "; the browser adds an empty paragraph here.");
        return;
      }
      CloseNamed(aTag, static_cast<std::size_t>(p));
      return;
    }
    if (name == "br") {
      Structure("end-tag-br", aTag.Start, aTag.End,
                "</br> is not an end tag; the browser makes it a line break. Write <br>.");
      return;
    }
    // When AdoptionAgency finds no entry, the tag falls through to AnyOtherEndTag, since
    // formatting names are in none of the lists below.
    if (kFormatting.contains(name) && AdoptionAgency(aTag)) {
      return;
    }
    // Any heading end tag closes the innermost heading in scope, whatever its level: </h2> after
    // <h3> closes the h3 with a mismatch problem.
    if (kBlockEnd.contains(name) || name == "li" || name == "dd" || name == "dt" ||
        IsHeading(name)) {
      static const TNames kListScope{"ol", "ul"};
      int at = -1;
      if (IsHeading(name)) {
        for (const char* heading : {"h1", "h2", "h3", "h4", "h5", "h6"}) {
          at = std::max(at, InScope(heading));
        }
      } else {
        at = InScope(name, name == "li" ? &kListScope : nullptr);
      }
      if (at < 0) {
        Stray(aTag);
        return;
      }
      if (FStack[static_cast<std::size_t>(at)].Name != name) {
        Structure("mismatched-heading-end-tag", aTag.Start, aTag.End,
                  Tag(name, true) + " closes " + Tag(FStack[static_cast<std::size_t>(at)].Name) +
                      "; write the end tag of the heading that is open.");
      }
      CloseNamed(aTag, static_cast<std::size_t>(at));
      return;
    }
    // Looks the element up in table scope. Open elements inside it that are neither table parts
    // nor elements with optional end tags are named in one problem; then everything down to it is
    // popped.
    if (kTablePart.contains(name) || name == "table") {
      const int index =
          name == "table" ? InScope("table", nullptr, true) : InScope(name, nullptr, true);
      if (index < 0) {
        Stray(aTag);
        return;
      }
      // Rows, cells and sections inside end with the table part; other elements do not.
      std::string open;
      for (std::size_t i = static_cast<std::size_t>(index) + 1; i < FStack.size(); ++i) {
        const TOpen& inner = FStack[i];
        if (inner.Ns != TNs::Html ||
            (!kTablePart.contains(inner.Name) && !kImpliedEnd.contains(inner.Name))) {
          open += (open.empty() ? "" : ", ") + Tag(inner.Name);
        }
      }
      if (!open.empty()) {
        Structure("closing-of-element-with-open-child-elements", aTag.Start, aTag.End,
                  Tag(name, true) + " also closes " + open + ", still open inside " +
                      Tag(FStack[static_cast<std::size_t>(index)].Name) + ".");
      }
      PopTo(static_cast<std::size_t>(index));
      ClearFormattingToMarkerIfCell();
      return;
    }
    AnyOtherEndTag(aTag);
  }

  void Stray(const THtmlStdTag& aTag) {
    Structure("end-tag-without-matching-open-element", aTag.Start, aTag.End,
              Tag(aTag.Name, true) + " has no open element to close; the browser ignores it.");
  }

  // Closes the element at aIndex, which the end tag names, and what is still open inside it.
  void CloseNamed(const THtmlStdTag& aTag, std::size_t aIndex) {
    // Implied end tags stop at the tag's own name, so "<li><p>x</li>" pops p without a problem,
    // and only what is still above aIndex after that is reported.
    GenerateImpliedEndTags(aTag.Name);
    if (aIndex + 1 < FStack.size()) {
      Structure("closing-of-element-with-open-child-elements", aTag.Start, aTag.End,
                Tag(aTag.Name, true) + " also closes " + OpenAbove(aIndex) +
                    ", still open inside " + Tag(FStack[aIndex].Name) + ".");
    }
    PopTo(aIndex);
    // These elements pushed a marker when opened, so closing them clears the formatting opened
    // inside.
    if (aTag.Name == "applet" || aTag.Name == "marquee" || aTag.Name == "object" ||
        aTag.Name == "template") {
      ClearFormattingToMarker();
    }
  }

  // Walks down to the nearest HTML element of the name and gives up at a special element: in
  // "<span><div></span>", div stops the walk, so </span> is stray. With a foreign element on top,
  // the walk runs even when no HTML element of the name is open.
  void AnyOtherEndTag(const THtmlStdTag& aTag) {
    if (!AnyOpen(aTag.Name) && (FStack.empty() || FStack.back().Ns == TNs::Html)) {
      Stray(aTag);
      return;
    }
    for (std::size_t i = FStack.size(); i-- > 0;) {
      const TOpen& open = FStack[i];
      if (open.Ns == TNs::Html && open.Name == aTag.Name) {
        CloseNamed(aTag, i);
        return;
      }
      if (open.Ns == TNs::Html && kSpecial.contains(open.Name)) {
        break;
      }
    }
    Stray(aTag);
  }

  // Lines count from 1; without FLineOf every line is 0.
  std::int32_t LineOf(std::int32_t aPos) const { return FLineOf ? FLineOf(aPos) : 0; }

 public:
  // Set by CheckHtmlMarkup to map a byte offset to a 1-based line; used only in the
  // p-closed-by-block messages.
  std::function<std::int32_t(std::int32_t)> FLineOf;

 private:
  THtmlCheckOptions FOptions;
  std::vector<TNuMarkupProblem>& FOut;
  THtmlStandardTokenizer* FTokenizer = nullptr;
  TPhase FPhase = TPhase::Initial;
  std::vector<TOpen> FStack;
  std::vector<TFormattingEntry> FFormatting;
  // Each id mapped to the start of its first use; the later checks test only whether an id is
  // present.
  std::unordered_map<std::string, std::int32_t> FIds;
  std::vector<std::uint8_t> FIsOpen;                // by element id
  std::unordered_map<std::string, int> FOpenNames;  // HTML elements open, by name
  struct TReference {
    std::string Name;
    std::int32_t Start = 0;
    std::int32_t End = 0;
  };
  std::vector<TReference> FFragmentLinks;        // href="#name" of links, without the "#"
  std::vector<TReference> FLabelTargets;         // for="id" of labels
  std::unordered_set<std::string> FAnchorNames;  // <a name>, which links may also go to
  // The last id given out; 0 is kept for markers.
  std::uint32_t FNextId = 0;
  // BlockStart of -1 means no block has ended a paragraph since the last <p> or the last report.
  struct TClosedParagraph {
    std::int32_t ParagraphStart = -1;
    std::int32_t BlockStart = -1;
    std::int32_t BlockEnd = -1;
    std::string BlockName;
  } FClosedP;            // the last paragraph a block start tag ended
  bool FInText = false;  // inside an element whose content is text only (title, script, ...)
};

}  // namespace

// Returns an empty name for a value outside the enumeration.
std::string_view ProblemKindName(TNuProblemKind aKind) {
  switch (aKind) {
    case TNuProblemKind::Syntax:
      return "syntax";
    case TNuProblemKind::Structure:
      return "structure";
    case TNuProblemKind::Page:
      return "page";
  }
  return "";
}

// Every severity other than Error is named "warning".
std::string_view ProblemSeverityName(TNuProblemSeverity aSeverity) {
  return aSeverity == TNuProblemSeverity::Error ? "error" : "warning";
}

namespace {

// A line ends at '\n', or at a '\r' not followed by '\n', so "\r\n" ends one line, at its '\n'.
bool EndsLine(std::string_view aText, std::size_t aIndex) {
  return aText[aIndex] == '\n' ||
         (aText[aIndex] == '\r' && (aIndex + 1 >= aText.size() || aText[aIndex + 1] != '\n'));
}

// Turns the problems' ends from byte offsets into code points in one pass over the text: the
// places come sorted, and the stretches between them are counted eight bytes at a time.
void PlaceEndsInCodePoints(std::string_view aText, std::vector<TNuMarkupProblem>& aProblems) {
  // Pairs each end with a pointer to its field. The pointers stay good because the vector is not
  // resized here, and ends past the text count as its end.
  std::vector<std::pair<std::int32_t, std::int32_t*>> places;
  places.reserve(aProblems.size());
  for (auto& problem : aProblems) {
    places.emplace_back(problem.End, &problem.End);
  }
  std::sort(places.begin(), places.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::size_t byte = 0;
  std::int64_t chars = 0;
  // Counts only from the previous place: ends at bytes 3, 3 and 10 cost one count for bytes 0 to 3
  // and one for 3 to 10.
  for (auto& [pos, field] : places) {
    const auto target = std::min(static_cast<std::size_t>(pos), aText.size());
    if (target > byte) {
      chars += Utf8CountChars(aText.data() + byte, aText.data() + target);
      byte = target;
    }
    *field = static_cast<std::int32_t>(chars);
  }
}

}  // namespace

std::vector<TNuMarkupProblem> CheckHtmlMarkup(std::string_view aText,
                                              const THtmlCheckOptions& aOptions) {
  // Line starts in bytes, made when a message or the lines of the problems need them.
  std::vector<std::int32_t> lineStarts;
  const auto lineIndex = [&](std::int32_t aPos) {
    if (lineStarts.empty()) {
      lineStarts.push_back(0);
      for (std::size_t i = 0; i < aText.size(); ++i) {
        if ((aText[i] == '\n' || aText[i] == '\r') && EndsLine(aText, i)) {
          lineStarts.push_back(static_cast<std::int32_t>(i + 1));
        }
      }
    }
    return static_cast<std::size_t>(std::upper_bound(lineStarts.begin(), lineStarts.end(), aPos) -
                                    lineStarts.begin() - 1);
  };
  std::vector<TNuMarkupProblem> problems;
  TStructureChecker checker(aOptions, problems);
  checker.FLineOf = [&](std::int32_t aPos) {
    return static_cast<std::int32_t>(lineIndex(aPos) + 1);
  };
  // The checker gets the tokenizer after both exist and before Run, so start tags can switch its
  // state.
  THtmlStandardTokenizer tokenizer(aText, checker);
  checker.SetTokenizer(&tokenizer);
  tokenizer.Run();
  if (problems.empty()) {
    return problems;
  }
  // The stable sort keeps problems with equal starts in the order they were reported.
  std::stable_sort(
      problems.begin(), problems.end(),
      [](const TNuMarkupProblem& a, const TNuMarkupProblem& b) { return a.Start < b.Start; });
  // The starts come in order, so one walk gives their code points, lines and columns, also
  // for many problems on one long line.
  std::size_t byte = 0;
  std::int64_t chars = 0;
  // SIZE_MAX matches no line, so the first problem always starts a line.
  std::size_t line = SIZE_MAX;
  std::int64_t lineStartChars = 0;
  const auto advanceTo = [&](std::size_t aByte) {
    aByte = std::min(aByte, aText.size());
    if (aByte > byte) {
      chars += Utf8CountChars(aText.data() + byte, aText.data() + aByte);
      byte = aByte;
    }
  };
  // Ends are converted in their own pass, because they need not be sorted the way starts are; the
  // walk below keeps its own counters.
  PlaceEndsInCodePoints(aText, problems);
  // For a problem on a new line, the count first moves to that line's start, and the column is the
  // code points since then plus one. A problem at byte 12, on a line that starts at byte 10 with a
  // two-byte character, gets column 2. Start becomes a code-point offset as well.
  for (auto& problem : problems) {
    const std::size_t problemLine = lineIndex(problem.Start);
    if (problemLine != line) {
      line = problemLine;
      advanceTo(static_cast<std::size_t>(lineStarts[line]));
      lineStartChars = chars;
    }
    advanceTo(static_cast<std::size_t>(problem.Start));
    problem.Line = static_cast<std::int32_t>(line + 1);
    problem.Column = static_cast<std::int32_t>(chars - lineStartChars + 1);
    problem.Start = static_cast<std::int32_t>(chars);
  }
  return problems;
}

}  // namespace tesselo
