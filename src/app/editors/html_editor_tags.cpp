// The HTML frame's path bar, typing aids, tag rewrites and the code-block rectangle.
#include <QKeyEvent>

#include "controls/path_bar.h"
#include "core/completion/code_comp_context.h"
#include "core/completion/code_comp_item.h"
#include "core/completion/html_code_comp_context.h"
#include "core/parsers/html_node.h"
#include "core/parsers/html_start_tag_tokenizer.h"
#include "editors/code_editor.h"
#include "editors/html_editor.h"

namespace {

// Counts Unicode code points rather than UTF-16 units, so a surrogate pair counts once: "a😀" has a
// QString length of 3 but gives 2. Lengths added to character positions below are taken this way.
int CodePointCount(const QString& aText) {
  return static_cast<int>(QStringView(aText).toUcs4().size());
}

}  // namespace

// --- path bar --------------------------------------------------------------------------------

void TfraHtmlEditor::UpdatePathBar() {
  // Walks from the caret's start tag up through its parents, prepending each one so the outermost
  // ends up first. A node whose friendly name is empty is left out of both lists, so an index into
  // the path bar's names is also an index into FCurrNodeHierarchy.
  FCurrNodeHierarchy.clear();
  QStringList names;
  tesselo::TNuHtmlNode* node = GetCurrentHtmlStartTag(QString());
  // The step limit bounds the walk to 99 nodes even if the parent chain were long or cyclic.
  for (int steps = 0; node && steps < 99; ++steps) {
    const std::string name = node->GetFriendlyTagName();
    if (!name.empty()) {
      FCurrNodeHierarchy.insert(FCurrNodeHierarchy.begin(), node);
      names.prepend(QString::fromStdString(name));
    }
    // A node that is its own parent ends the chain; following it again would repeat forever.
    if (node->Parent() == node) {
      break;
    }
    node = node->Parent();
  }
  FDomNav->SetItems(names);
}

void TfraHtmlEditor::PathBarItemClicked(int aIdx) {
  // The path bar's index maps straight onto FCurrNodeHierarchy because UpdatePathBar built both
  // lists in step.
  if (aIdx >= 0 && aIdx < static_cast<int>(FCurrNodeHierarchy.size())) {
    LocateHtmlTagInCodeEditor(FCurrNodeHierarchy[static_cast<std::size_t>(aIdx)], false, false, -1,
                              -1);
  }
}

void TfraHtmlEditor::PathBarItemDoubleClicked(int aIdx) {
  if (aIdx < 0 || aIdx >= static_cast<int>(FCurrNodeHierarchy.size())) {
    return;
  }
  const tesselo::TNuHtmlNode* node = FCurrNodeHierarchy[static_cast<std::size_t>(aIdx)];
  // Node positions are 1-based and PosEnd is one past the last character, so subtracting 1 gives a
  // 0-based end. For "<b>" starting at 1-based 1, PosEnd is 4 and the range 0..3 covers it. An
  // element without an end tag ends with its own tag.
  const int end = (node->EndNode() ? node->EndNode()->PosEnd() : node->PosEnd()) - 1;
  // From the end back to the start: the caret lands on the element's start.
  FEditor->SetSel_CharPos(end, node->PosStart() - 1, true);
}

// --- typing aids -----------------------------------------------------------------------------

void TfraHtmlEditor::CharAdded(int aChar) {
  if (aChar == '/') {
    CloseElementAfterSlash();
  } else if (aChar == '=') {
    QuoteAttributeValueAfterEqual();
  }
}

void TfraHtmlEditor::CloseElementAfterSlash() {
  // The caret must have at least one character before "</", and the two characters just before it
  // must be "</" exactly.
  const int caret = GetCaretPos();
  if (caret < 3 || !Nodes() || FEditor->GetTextRange_CharPos(caret - 2, caret) != u"</") {
    return;
  }
  // The parse is older than these keystrokes. The character in front of "</" kept its place,
  // so it is the one whose element is asked for.
  const tesselo::TNuHtmlNode* node = GetHtmlNodeAt(caret - 3);
  // Only text directly inside an HTML element is closed: in "<p>hi</", the "i" is text whose
  // parent is p.
  if (!node || !node->IsText() || !node->Parent() || !node->Parent()->IsHtmlTag()) {
    return;
  }
  const std::string tag = node->Parent()->GetTagName(true);
  // Elements counted as self-closing never get an end tag.
  if (tag.empty() || tesselo::TNuHtmlNode::IsSelfClosingTag(tag)) {
    return;
  }
  // The user is typing, in front of the end tag a completion wrote, that same end tag: theirs
  // is the one that stays, so it is not written twice.
  RemoveAutoEndTagAtCaret(tag);
  // SCI_INSERTTEXT at position -1 inserts at the caret without moving it, so "tag>" lands after
  // the caret. "<p>hi</" becomes "<p>hi</|p>". If a completion had left a marked "</p>" there, it
  // was removed first. FAidTail records the text so typing it by hand steps over it.
  const QByteArray insert = QByteArray::fromStdString(tag + ">");
  FEditor->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, static_cast<uintptr_t>(-1),
                         insert.constData());
  FAidTail.StartSuggestion(insert);
}

void TfraHtmlEditor::QuoteAttributeValueAfterEqual() {
  if (!Nodes()) {
    return;
  }
  const std::string source = FEditor->GetTextUtf8().toStdString();
  // The caret stands after "=": as a 1-based position it names the "=" itself.
  const std::string snippet = Nodes()->GetHtmlStartTagSnippet(source, GetCaretPos(), true);
  // An empty snippet means no start tag was found around the caret.
  if (snippet.empty()) {
    return;
  }
  tesselo::TNuHtmlStartTagTokenizer tokenizer(snippet);
  tesselo::TNuHtmlTokenType last = tesselo::TNuHtmlTokenType::htUnknown;
  while (tokenizer.NextToken()) {
    last = tokenizer.Token.TokenType;
  }
  // Quotes are added only when the snippet's final token is an equal sign, so the "=" just typed
  // still awaits its value.
  if (last != tesselo::TNuHtmlTokenType::htEqual) {
    return;
  }
  // Inserts "" without moving the caret, then moves it one byte forward, between the quotes:
  // "href=|" becomes "href="|"". A quote is one byte, so the byte position step is exact.
  FEditor->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, static_cast<uintptr_t>(-1), "\"\"");
  const long pos = FEditor->Send(TnuCodeEditor::SCI_GETCURRENTPOS) + 1;
  FEditor->Send(TnuCodeEditor::SCI_SETSEL, static_cast<unsigned long>(pos), pos);
  FAidTail.StartClosingQuote();
}

// --- tag rewrites ----------------------------------------------------------------------------

bool TfraHtmlEditor::NodeMatchesText(const tesselo::TNuHtmlNode* aNode) const {
  // The node must be a tag whose 1-based range is non-empty and still ends inside the editor's
  // text. Otherwise the text range read below would be meaningless.
  if (!aNode || !aNode->IsHtmlTag() || aNode->PosStart() < 1 ||
      aNode->PosEnd() <= aNode->PosStart() || aNode->PosEnd() - 1 > FEditor->CharCount()) {
    return false;
  }
  const QString text = FEditor->GetTextRange_CharPos(aNode->PosStart() - 1, aNode->PosEnd() - 1);
  const QString opening = (aNode->IsHtmlEndTag() ? QStringLiteral("</") : QStringLiteral("<")) +
                          QString::fromStdString(aNode->GetTagName(true));
  // This is a cheap check, not a full comparison. "<DIV class=x>" matches a node named "div",
  // because only the opening "<name" or "</name" (ignoring case) and the closing ">" are compared.
  return text.startsWith(opening, Qt::CaseInsensitive) && text.endsWith(QLatin1Char('>'));
}

void TfraHtmlEditor::ReplaceCharRange(int aStart, int aEnd, const QString& aText) {
  // Scintilla's target works in bytes, so both ends are converted from character positions. The
  // replacement length is the UTF-8 byte count, not the QString length.
  const QByteArray bytes = aText.toUtf8();
  FEditor->Send(TnuCodeEditor::SCI_SETTARGETRANGE,
                static_cast<unsigned long>(FEditor->CharPosToBytePos(aStart)),
                FEditor->CharPosToBytePos(aEnd));
  FEditor->SendScintilla(TnuCodeEditor::SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()),
                         bytes.constData());
}

void TfraHtmlEditor::ConvertHtmlTagToText(int aCaretPos) {
  const tesselo::TNuHtmlNode* node = GetHtmlNodeAt(aCaretPos);
  if (!node) {
    return;
  }
  const tesselo::TNuHtmlNode* startTag = nullptr;
  const tesselo::TNuHtmlNode* endTag = nullptr;
  // Any of the three nodes leads to the same element: its start tag with an end tag, its end tag
  // with a start tag, or text in an element that has an end tag. Whenever startTag is set, endTag
  // is set too.
  if (node->IsStartTag() && node->EndNode()) {
    startTag = node;
    endTag = node->EndNode();
  } else if (node->IsHtmlEndTag() && node->StartNode()) {
    startTag = node->StartNode();
    endTag = node;
  } else if (node->IsText() && node->Parent() && node->Parent()->EndNode()) {
    startTag = node->Parent();
    endTag = node->Parent()->EndNode();
  }
  // Both tags must still be in the text where the parse saw them; otherwise the wrong characters
  // would be cut.
  if (!startTag || !NodeMatchesText(startTag) || !NodeMatchesText(endTag)) {
    return;
  }
  const int start = startTag->PosStart() - 1;
  // The inner text is everything between the start tag's end and the end tag's start.
  const QString inner =
      FEditor->GetTextRange_CharPos(startTag->PosEnd() - 1, endTag->PosStart() - 1);
  // The undo brackets make the removal a single undo step.
  FEditor->Send(TnuCodeEditor::SCI_BEGINUNDOACTION);
  ReplaceCharRange(start, endTag->PosEnd() - 1, inner);
  FEditor->Send(TnuCodeEditor::SCI_ENDUNDOACTION);
  // The inner text ends up selected: "<b>hi</b>" at 0 becomes "hi", with the selection 0..2.
  FEditor->SetSel_CharPos(start, start + CodePointCount(inner), true);
}

void TfraHtmlEditor::SetHtmlTagAttrValue(tesselo::TNuHtmlNode* aHtmlNode, const QString& aAttrName,
                                         const QString& aAttrValue, bool aKeepSelection) {
  // End tags carry no attributes, and a tag the parse no longer matches is left alone.
  if (!aHtmlNode || aHtmlNode->IsHtmlEndTag() || !NodeMatchesText(aHtmlNode)) {
    return;
  }
  const int start = aHtmlNode->PosStart() - 1;
  const int end = aHtmlNode->PosEnd() - 1;
  // A tag to write, built from the node's tag; the rewritten tag keeps the author's spelling of
  // the name as the editor holds it now.
  const std::string attrName = aAttrName.toStdString();
  const std::string attrValue = aAttrValue.toStdString();
  const tesselo::TNuHtmlNodeTag nodeTag = aHtmlNode->Tag();
  // The name is read from the editor, starting just after "<" and spanning as many code points as
  // the parsed name. For "<DIV id=a>" with the parsed name "div", that is the range 1..4, giving
  // "DIV".
  const std::string writtenName =
      FEditor
          ->GetTextRange_CharPos(
              start + 1, start + 1 +
                             CodePointCount(QString::fromUtf8(
                                 nodeTag.Name.data(), static_cast<qsizetype>(nodeTag.Name.size()))))
          .toStdString();
  // The whole start tag is rebuilt from the parsed type and attributes with the one value set,
  // then written out and put in place of the old tag text.
  tesselo::TNuHtmlTag written;
  written.TagType = nodeTag.TagType;
  written.Name = writtenName;
  written.Attributes = nodeTag.Attributes();
  written.SetAttrValue(attrName, attrValue);
  std::string code;
  written.WriteSource(code);
  const QString newCode = QString::fromStdString(code);

  // The selection is read before the replace, which shifts it.
  const int selStart = static_cast<int>(FEditor->GetSelectionStart_Char());
  const int selEnd = static_cast<int>(FEditor->GetSelectionEnd_Char());
  ReplaceCharRange(start, end, newCode);
  const int newEnd = start + CodePointCount(newCode);
  if (aKeepSelection) {
    // The user's selection stays on the same text, moved by the change in length after the tag.
    const int delta = newEnd - end;
    // Positions at or after the old tag end shift by the length change, and positions inside the
    // tag are clamped to its new end. For a tag at 0..10 rewritten to 0..18, the selection 12..15
    // becomes 20..23, while a position of 5 stays 5.
    const auto moved = [&](int aPos) {
      return aPos >= end ? aPos + delta : std::min(aPos, newEnd);
    };
    FEditor->SetSel_CharPos(moved(selStart), moved(selEnd), false);
  } else {
    // Without kept selection, the caret goes right after the rewritten tag.
    FEditor->SetSel_CharPos(newEnd, newEnd, true);
  }
}

// --- code-block rectangle --------------------------------------------------------------------

QRect TfraHtmlEditor::GetCodeBlockRect() const {
  const tesselo::TNuHtmlNode* node = GetCurrentHtmlStartTag(QString());
  // Only start tags define a block; end tags and non-tags give an empty rectangle.
  if (!node || !node->IsHtmlTag() || node->IsHtmlEndTag()) {
    return {};
  }
  const std::string tag = node->GetTagName(true);
  // html, style and a script for which IsExternalScriptTag is false get no highlight.
  if (tag == "html" || tag == "style" || (tag == "script" && !node->IsExternalScriptTag())) {
    return {};
  }
  using E = TnuCodeEditor;
  // The block spans bytes from the start tag to the end of its end tag, or to the end of the tag
  // itself when it has none.
  const long startByte = FEditor->CharPosToBytePos(node->PosStart() - 1);
  const long endByte =
      FEditor->CharPosToBytePos((node->EndNode() ? node->EndNode()->PosEnd() : node->PosEnd()) - 1);
  const auto x = [this](long aByte) {
    return static_cast<int>(FEditor->Send(E::SCI_POINTXFROMPOSITION, 0, aByte));
  };
  const auto y = [this](long aByte) {
    return static_cast<int>(FEditor->Send(E::SCI_POINTYFROMPOSITION, 0, aByte));
  };
  const long startLine =
      FEditor->Send(E::SCI_LINEFROMPOSITION, static_cast<unsigned long>(startByte));
  const long endLine = FEditor->Send(E::SCI_LINEFROMPOSITION, static_cast<unsigned long>(endByte));
  // The right edge is the widest line end among the block's lines before the last, compared with
  // the block's end on its last line. A line that wraps makes the block as wide as the viewport.
  int right = x(endByte);
  for (long line = startLine; line < endLine; ++line) {
    if (FEditor->Send(E::SCI_WRAPCOUNT, static_cast<unsigned long>(line)) > 1) {
      right = FEditor->viewport()->width();
      break;
    }
    right = std::max(right,
                     x(FEditor->Send(E::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line))));
  }
  // The bottom is the last line's top plus its height.
  const int bottom = y(endByte) + static_cast<int>(FEditor->Send(
                                      E::SCI_TEXTHEIGHT, static_cast<unsigned long>(endLine)));
  // Right and bottom are the first pixels outside the block.
  const QPoint topLeft(x(startByte), y(startByte));
  // Width and height are right minus left and bottom minus top, so the rectangle stops just before
  // those edges.
  return QRect(topLeft, QSize(right - topLeft.x(), bottom - topLeft.y()));
}

// --- completion ------------------------------------------------------------------------------

bool TfraHtmlEditor::HandleTypingAidKey(QKeyEvent* aKey) {
  return FAidTail.HandleKeyPress(aKey);
}

bool TfraHtmlEditor::GetCodeCompleteContextAtCursor(tesselo::TCodeCompContext& aToken) const {
  // Completion needs nodes that describe the current text; stale positions would give a wrong
  // context.
  if (!Nodes() || !IsParseCurrent()) {
    return false;
  }
  // The component's own buffer, without a copy of a long page.
  const auto* text =
      reinterpret_cast<const char*>(FEditor->Send(TnuCodeEditor::SCI_GETCHARACTERPOINTER));
  const auto length = static_cast<std::size_t>(FEditor->Send(TnuCodeEditor::SCI_GETLENGTH));
  // The caret is passed as a 1-based position, as the nodes count.
  return tesselo::THtmlCodeCompContextParser::Inst().ParseCodeCompleteContext(
      aToken, GetCaretPos() + 1, std::string_view(text, length), *Nodes());
}

void TfraHtmlEditor::AfterAcceptCodeComplete(const tesselo::TCodeCompItem& aCCItem,
                                             const tesselo::TCodeCompContext& aCCContext) {
  // A tag name accepted at the end of what was typed gets its end tag (or just ">").
  if (aCCContext.TargetTokenType != tesselo::TCodeCompTokenType::cttHtmlStartTagName ||
      !(aCCContext.MatchStr.empty() || aCCContext.MatchStr == aCCContext.TargetToken)) {
    return;
  }
  // A tag that is already closed right after the name keeps what it has.
  const int caret = GetCaretPos();
  // If ">" already follows, nothing is inserted.
  if (FEditor->GetTextRange_CharPos(caret, caret + 1) == QStringLiteral(">")) {
    return;
  }
  const std::string& name = aCCItem.Content;
  // Self-closing tags get ">"; others get "></name>". Accepting "div" at "<di|" yields
  // "<div>|</div>".
  const std::string tail =
      tesselo::TNuHtmlNode::IsSelfClosingTag(name) ? std::string(">") : "></" + name + ">";
  FEditor->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, static_cast<uintptr_t>(-1), tail.c_str());
  // The tail is inserted without moving the caret, so the caret is then moved one byte past the
  // ">".
  const long afterBracket = FEditor->Send(TnuCodeEditor::SCI_GETCURRENTPOS) + 1;
  FEditor->Send(TnuCodeEditor::SCI_GOTOPOS, static_cast<unsigned long>(afterBracket));
  // The indicator covers the tail minus its first ">", which is the "</name>" part.
  if (tail.size() > 1) {
    // Mark the end tag written for the user: a hidden indicator moves with the text, so when
    // the user types the same end tag in front of it later, this one gives way.
    FEditor->Send(TnuCodeEditor::SCI_INDICSETSTYLE, kAutoEndTagIndicator,
                  TnuCodeEditor::INDIC_HIDDEN);
    FEditor->Send(TnuCodeEditor::SCI_SETINDICATORCURRENT, kAutoEndTagIndicator);
    FEditor->Send(TnuCodeEditor::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(afterBracket),
                  static_cast<long>(tail.size() - 1));
  }
}

bool TfraHtmlEditor::RemoveAutoEndTagAtCaret(const std::string& aTag) {
  const long caret = FEditor->Send(TnuCodeEditor::SCI_GETCURRENTPOS);
  // The caret must lie inside the marked run, and the run must begin exactly at the caret.
  if (FEditor->Send(TnuCodeEditor::SCI_INDICATORVALUEAT, kAutoEndTagIndicator,
                    static_cast<long>(caret)) == 0 ||
      FEditor->Send(TnuCodeEditor::SCI_INDICATORSTART, kAutoEndTagIndicator,
                    static_cast<long>(caret)) != caret) {
    return false;
  }
  const long end = FEditor->Send(TnuCodeEditor::SCI_INDICATOREND, kAutoEndTagIndicator,
                                 static_cast<long>(caret));
  const QString expected = QStringLiteral("</") + QString::fromStdString(aTag) + QLatin1Char('>');
  QByteArray marked;
  // Reads the marked bytes, stopping once there are more than the expected text's length, so an
  // overlong run fails the comparison.
  for (long i = caret; i < end && marked.size() <= expected.size(); ++i) {
    marked.append(static_cast<char>(
        FEditor->Send(TnuCodeEditor::SCI_GETCHARAT, static_cast<unsigned long>(i))));
  }
  if (QString::fromUtf8(marked).compare(expected, Qt::CaseInsensitive) != 0) {
    return false;  // edited since: it is the user's own text now
  }
  // The whole marked run is deleted, so only the end tag the user is typing remains.
  FEditor->Send(TnuCodeEditor::SCI_DELETERANGE, static_cast<unsigned long>(caret), end - caret);
  return true;
}
