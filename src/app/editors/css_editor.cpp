/*
 * Runs the style-sheet editor frame. A background parse posts the sheet's completion tokens first
 * and its selector-sorted rule list second, and the frame stores each as it arrives. The tokens
 * serve completion only while their edit count matches the editor's. The rules serve the
 * navigation tree, the style lookups of ICssCodeEditor and the selection of a clicked declaration;
 * a click that comes before any rules exist is held and replayed when they land. Each edit
 * restarts a single-shot timer whose timeout tells the preview the sheet changed, and typing "{"
 * adds a closing block only when the last parsed text balanced its braces.
 */
#include "editors/css_editor.h"

#include <QTreeWidget>

#include "core/common/file_types.h"
#include "core/completion/code_comp_context.h"
#include "core/completion/css_tokenizer.h"
#include "core/css/css_dom.h"
#include "core/css/css_source_json.h"
#include "editors/code_editor.h"
#include "shell/msg_hub.h"

namespace {

// Opening minus closing braces outside comments and strings.
int BraceBalance(const QString& aCss) {
  // Counts left to right; for example "a{b{}" gives 1 and "a{}" gives 0, while a brace inside a
  // string or comment is skipped.
  int balance = 0;
  QChar quote;
  for (qsizetype i = 0; i < aCss.size(); ++i) {
    const QChar c = aCss[i];
    // Inside a string, a backslash skips the next character, so an escaped quote does not end the
    // string; only the quote that opened it closes it. For example 'a\'{' adds nothing.
    if (!quote.isNull()) {
      if (c == QLatin1Char('\\')) {
        ++i;
      } else if (c == quote) {
        quote = QChar();
      }
    } else if (c == QLatin1Char('/') && i + 1 < aCss.size() && aCss[i + 1] == QLatin1Char('*')) {
      // An unterminated comment swallows the rest of the text, so counting stops with the balance
      // reached so far.
      const qsizetype end = aCss.indexOf(QStringLiteral("*/"), i + 2);
      if (end < 0) {
        break;
      }
      i = end + 1;
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      quote = c;
    } else if (c == QLatin1Char('{')) {
      ++balance;
    } else if (c == QLatin1Char('}')) {
      --balance;
    }
  }
  return balance;
}

}  // namespace

// The timer is parented to the frame, so it is destroyed with it.
TfraCssEditor::TfraCssEditor(const QString& aFileName, TFilePageInfo* aPageId, QWidget* aParent)
    : TfraBaseEditor(aFileName, aPageId, aParent), FTimerNotifyWebPrv(new QTimer(this)) {
  setObjectName(QStringLiteral("fraCssEditor"));
  FEditor->SetLexer(TnuCodeEditor::SCLEX_CSS);
  NavTree()->setIndentation(2);
  FTimerNotifyWebPrv->setObjectName(QStringLiteral("timerNotifyWebPrv"));
  // Single-shot, so each restart in AfterTextEdited postpones the one pending notice rather than
  // adding another.
  FTimerNotifyWebPrv->setSingleShot(true);
  FTimerNotifyWebPrv->setInterval(kNotifyWebPreviewMs);
  connect(FTimerNotifyWebPrv, &QTimer::timeout, this, &TfraCssEditor::NotifyWebPreview);
}

bool TfraCssEditor::IsFileSupported(const QString& aFileName) {
  return tesselo::LangAcceptsFile(TNuLangType::ltCss, aFileName.toStdString());
}

QString TfraCssEditor::GetSupportedFiles(const QString& aSeparator) {
  return QString::fromStdString(
      tesselo::LangSupportedFiles(TNuLangType::ltCss, aSeparator.toStdString()));
}

void TfraCssEditor::SetupFolding() {
  TfraBaseEditor::SetupFolding();
  FEditor->SetProperty("fold.css", "1");
}

void TfraCssEditor::SetupColors() {
  TfraBaseEditor::SetupColors();
  FEditor->SetCssSyntaxColors();
}

// The base class holds the parsed tree as a generic token list. This frame's parse posts only a
// TNuCssRuleList under kMsgTokenList, which is what the static_cast relies on. The result is null
// while no tree is held.
const tesselo::TNuCssRuleList* TfraCssEditor::CssRules() const {
  return static_cast<const tesselo::TNuCssRuleList*>(FParsedSrcTree.get());
}

QString TfraCssEditor::NavCaption(int aCount) const {
  return QStringLiteral(" Selectors (%1)").arg(aCount);
}

// --- parsing ---------------------------------------------------------------------------------

TParseTask::TBody TfraCssEditor::CreateParseTaskBody(const QByteArray& aText) {
  // The lambda captures its own copy of the text, so the parse does not depend on the editor's
  // buffer. After a failed step, or once aStop is requested, nothing more is posted.
  return [source = aText.toStdString()](std::stop_token aStop, const TParseTask::TPost& aPost) {
    try {
      auto tokens = std::make_shared<tesselo::THclCSSTokenList>();
      if (!tokens->Tokenize(source, &aStop) || aStop.stop_requested()) {
        return;
      }
      // The tokens are posted before the rules are parsed, so completion can start without waiting
      // for the rule parse.
      aPost(kMsgCssTokens, std::shared_ptr<const tesselo::THclCSSTokenList>(std::move(tokens)));
      auto rules = std::make_shared<tesselo::TNuCssRuleList>(true);
      if (!rules->ParseCSSText(source, &aStop) || aStop.stop_requested()) {
        return;
      }
      // The sort happens before posting, so the tree receives the selectors already in name order.
      rules->SortByName();
      aPost(TParseTask::kMsgTokenList, std::shared_ptr<tesselo::TNuTokenList>(std::move(rules)));
    } catch (...) {
      // A sheet that cannot be parsed keeps the previous results; the next edit tries again.
    }
  };
}

void TfraCssEditor::HandleParseTaskMessage(int aMsgId, const std::any& aPayload) {
  if (aMsgId == kMsgCssTokens) {
    // The tokens are stamped with the edit count of the text this parse was given.
    // IsCompletionDataCurrent compares that stamp against the editor's count, so any edit made
    // since then marks the tokens stale.
    FCssTokens = std::any_cast<std::shared_ptr<const tesselo::THclCSSTokenList>>(aPayload);
    FCssTokensGeneration = Parses().ParsingEditCount();
    AutoShowCodeCompletion();  // the context needs the tokens only, not the rules
    return;
  }
  TfraBaseEditor::HandleParseTaskMessage(aMsgId, aPayload);
  if (aMsgId == TParseTask::kMsgTokenList) {
    // The text the rules describe; the "{" aid counts its braces.
    FParserAmendedSrcCode = GetEditorText();
    // The held click is copied and reset before it is used, so SelectCssInfoItem runs once,
    // against the rules just stored, with nothing left pending.
    if (FLastClickedCssInfo) {
      const TCSSInfoItem held = *FLastClickedCssInfo;
      FLastClickedCssInfo.reset();
      SelectCssInfoItem(held);
    }
  }
}

void TfraCssEditor::ClearParseResults() {
  // The tokens go together with the rules, so completion never reads tokens of a text whose
  // results were cleared.
  FCssTokens.reset();
  TfraBaseEditor::ClearParseResults();
}

bool TfraCssEditor::ContainsStyle(const QString& aSelector, const QString& aAttrName,
                                  const QString& aAttrValue, const QString& aMedia) const {
  // Returns false while no rules exist; otherwise the match is whatever FindCssRule returns for
  // the four strings.
  return CssRules() &&
         CssRules()->FindCssRule(aMedia.toStdString(), aSelector.toStdString(),
                                 aAttrName.toStdString(), aAttrValue.toStdString()) != nullptr;
}

bool TfraCssEditor::ShowCssInfoItem(const TCSSInfoItem& aItem) {
  // Before the first rule list, the item is kept and true is returned; HandleParseTaskMessage
  // selects it once rules arrive. A second click in that time replaces the first.
  if (!CssRules()) {
    FLastClickedCssInfo = std::make_unique<TCSSInfoItem>(aItem);
    return true;
  }
  return SelectCssInfoItem(aItem);
}

bool TfraCssEditor::SelectCssInfoItem(const TCSSInfoItem& aItem) {
  const tesselo::TNuCssRuleList* rules = CssRules();
  if (!rules) {
    return false;
  }
  // Only a property line names a declaration; for any other item type, name and value stay empty.
  const bool isProp = aItem.ItemType == TTreeItemType::itCssProp;
  std::int32_t start = 0;
  std::int32_t end = 0;
  const std::string media = aItem.Media.toStdString();
  const std::string selector = aItem.Selector.toStdString();
  const std::string name = isProp ? aItem.AttrName.toStdString() : std::string();
  // The pane writes "!important" after the value; the source has it apart.
  QString value = isProp ? aItem.AttrValue : QString();
  // For example "red !important" becomes "red ", and trimming then gives "red".
  value.remove(QStringLiteral("!important")).squeeze();
  const std::string valueText = value.trimmed().toStdString();
  // A line read from this sheet's source knows its rule and declaration by place; one the pane
  // could only take from the browser is looked up by its text.
  const bool found =
      aItem.SourceRuleIndex >= 0
          ? tesselo::FindCssPropPositionsAt(*rules, start, end, aItem.SourceRuleIndex,
                                            aItem.SourceDeclIndex, media, selector, name, valueText)
          : rules->FindCssPropPositions(start, end, media, selector, name, valueText);
  // The finders give 1-based character positions; a start below 1 or an end before the start is
  // treated as not found.
  if (!found || start < 1 || end < start) {
    return false;
  }
  // The editor counts from zero, so both ends shift down by one; for example rule positions 5 and
  // 9 become 4 and 8.
  FEditor->SetSel_CharPos(start - 1, end - 1, true);
  CenterLine(FEditor->LineFromCharPosition(start - 1));
  FocusEditor();
  return true;
}

// --- the preview notice ----------------------------------------------------------------------

void TfraCssEditor::AfterTextEdited() {
  FTimerNotifyWebPrv->start();  // restarts: only the last keystroke of a burst counts
}

void TfraCssEditor::NotifyWebPreview() {
  // Stopping here also covers a direct call, so a pending timeout does not send a second notice.
  FTimerNotifyWebPrv->stop();
  // The file name or URL tells the preview which sheet changed.
  emit TMsgHub::Inst().cssEdited(this, GetFileNameOrUrl());
}

// --- typing aid ------------------------------------------------------------------------------

void TfraCssEditor::CharAdded(int aChar) {
  if (aChar == '{') {
    OpenBlockAfterBrace();
  }
}

void TfraCssEditor::OpenBlockAfterBrace() {
  // The braces of the text as last parsed, which holds everything typed before this one.
  if (BraceBalance(FParserAmendedSrcCode) != 0) {
    return;
  }
  // The inserted line breaks follow the document's end-of-line mode, so the file keeps a single
  // style.
  const int eolMode = static_cast<int>(FEditor->Send(TnuCodeEditor::SCI_GETEOLMODE));
  const QString eol = eolMode == TnuCodeEditor::SC_EOL_CRLF ? QStringLiteral("\r\n")
                      : eolMode == TnuCodeEditor::SC_EOL_CR ? QStringLiteral("\r")
                                                            : QStringLiteral("\n");
  const QByteArray block = (eol + QLatin1Char('\t') + eol + QLatin1Char('}')).toUtf8();
  // Position -1 inserts at the caret, and the caret, which is not after the insertion point, stays
  // before the new text.
  FEditor->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, static_cast<uintptr_t>(-1),
                         block.constData());
  // Moves the caret past the first line break and the tab. For example, with "\r\n" and the caret
  // at 10, it moves to 10 + 2 + 1 = 13, on the indented empty line.
  const int caret = GetCaretPos() + static_cast<int>(eol.size()) + 1;
  FEditor->SetSel_CharPos(caret, caret, true);
}

// --- navigation ------------------------------------------------------------------------------

bool TfraCssEditor::LocateTokenInCodeEditor(const tesselo::TNuToken* aToken, bool aCenterLine) {
  const auto* rule = dynamic_cast<const tesselo::TNuCssRule*>(aToken);
  // Only a rule with a usable selector span is handled here; any other token, or a rule with bad
  // positions, goes to the base class.
  if (!rule || rule->PosStart < 1 || rule->SelectorEndPos < rule->PosStart) {
    return TfraBaseEditor::LocateTokenInCodeEditor(aToken, aCenterLine);
  }
  // Selects just the selector, from the rule's start to the end of its selector, shifted to
  // zero-based positions.
  FEditor->SetSel_CharPos(rule->PosStart - 1, rule->SelectorEndPos - 1, true);
  if (aCenterLine) {
    CenterLine(FEditor->LineFromCharPosition(rule->PosStart - 1));
  }
  return true;
}

void TfraCssEditor::SelectTreeItemOfCaret() {
  // The rules the tree shows, which a newer parse may not have replaced yet.
  const auto* rules = dynamic_cast<const tesselo::TNuCssRuleList*>(NavTreeList());
  if (!rules) {
    return;
  }
  // FindRuleByPos takes a 1-based position, hence the +1. When no rule holds the caret, nullptr
  // clears the tree's selection.
  const tesselo::TNuCssRule* rule = rules->FindRuleByPos(GetCaretPos() + 1);
  SelectNavTreeItem(rule ? NavTreeItemOfPath({rule}) : nullptr);
}

// --- completion ------------------------------------------------------------------------------

bool TfraCssEditor::IsCompletionDataCurrent() const {
  // Both conditions must hold: tokens exist, and their stamp equals the editor's current edit
  // count. Otherwise completion reports no context until a newer parse posts tokens.
  return FCssTokens && FCssTokensGeneration == Parses().EditCount();
}

bool TfraCssEditor::GetCodeCompleteContextAtCursor(tesselo::TCodeCompContext& aToken) const {
  if (!IsCompletionDataCurrent()) {
    return false;
  }
  // The tokens take a 1-based caret position, hence the +1.
  if (!FCssTokens->ParseCodeCompleteContext(GetCaretPos() + 1, aToken)) {
    return false;
  }
  // Right after "color:" the values are what one wants to see, as after "color: ".
  if (aToken.TargetTokenType == tesselo::TCodeCompTokenType::cttCssPropValue &&
      aToken.TargetToken.empty()) {
    aToken.AllowBlankToken = true;
  }
  return true;
}
