// The HTML frame: set-up, the background parse and its broadcasts, the node at the caret, the
// node announcement and the preview's requests. The path bar, typing aids and tag edits are in
// html_editor_tags.cpp.
#include "editors/html_editor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <utility>

#include "controls/floating_notice.h"
#include "controls/path_bar.h"
#include "core/common/file_types.h"
#include "core/files/path_utils.h"
#include "core/parsers/html_node.h"
#include "core/parsers/html_parser.h"
#include "editors/code_editor.h"
#include "editors/html_format_toolbar.h"
#include "shell/app_file_mgr.h"
#include "shell/delay_queue.h"
#include "shell/edit_trace.h"
#include "shell/msg_hub.h"
#include "shell/one_shot_timers.h"
#include "shell/process_message.h"
#include "shell/ts_app.h"

namespace {

// "\" to "/" and no leading "./": the form in which pages name the files they use.
std::string NormalizeHtmlFilePath(std::string aRelPath) {
  // Example: .\css\a.css becomes ./css/a.css, then css/a.css. Only one leading ./ goes, so ././a
  // keeps ./a.
  for (char& c : aRelPath) {
    if (c == '\\') {
      c = '/';
    }
  }
  if (aRelPath.rfind("./", 0) == 0) {
    aRelPath.erase(0, 2);
  }
  return aRelPath;
}

// Only the written side is normalized; aRelPath comes normalized from RelativeHtmlPath. An empty
// written path never matches, and case is ignored, so CSS/Site.css matches css/site.css.
bool SameHtmlPath(const std::string& aWritten, const std::string& aRelPath) {
  const std::string written = NormalizeHtmlFilePath(aWritten);
  return !written.empty() && QString::fromStdString(written).compare(
                                 QString::fromStdString(aRelPath), Qt::CaseInsensitive) == 0;
}

// The main window's editors, or null while there is no main window.
ICodeEditors* MainWindowEditors() {
  // GetCodeEditorsMgr can throw std::logic_error; that also gives null, so callers only test the
  // pointer.
  if (!TsApp().MainFormWindow()) {
    return nullptr;
  }
  try {
    return &TsApp().GetCodeEditorsMgr();
  } catch (const std::logic_error&) {
    return nullptr;
  }
}

}  // namespace

// FAidTail is built on FEditor, which the base constructor has set by then. The path bar goes
// above the editor and the nav pane starts hidden; the two hub listeners are undone in the
// destructor.
TfraHtmlEditor::TfraHtmlEditor(const QString& aFileName, TFilePageInfo* aPageId, QWidget* aParent)
    : TfraBaseEditor(aFileName, aPageId, aParent), FDomNav(new TPathBar(this)), FAidTail(FEditor) {
  setObjectName(QStringLiteral("fraHtmlEditor"));
  FEditor->SetLexer(TnuCodeEditor::SCLEX_HTML);
  HideNavPane();
  NavTree()->setIndentation(2);
  InsertAboveEditor(FDomNav);
  connect(FDomNav, &TPathBar::itemClicked, this, &TfraHtmlEditor::PathBarItemClicked);
  connect(FDomNav, &TPathBar::itemDoubleClicked, this, &TfraHtmlEditor::PathBarItemDoubleClicked);
  // Mouse events of a scroll area arrive at its viewport.
  FEditor->viewport()->installEventFilter(this);
  CreateCodeBlockLayer();
  TMsgHub::Listen(&TMsgHub::webPreviewLocateHtmlSourceCode, this,
                  &TfraHtmlEditor::OnLocateHtmlSourceCode);
  TMsgHub::Listen(&TMsgHub::codeEditorModified, this, &TfraHtmlEditor::OnCodeEditorModified);
}

// Only a PHP node at the caret opens the file beside the active preview; anything else, or no main
// window, takes the base behaviour. When OpenFile returns false, an editor already open for the
// file comes forward.
void TfraHtmlEditor::OpenFileByName(const QString& aFileName) {
  const tesselo::TNuHtmlNode* node = GetCurrentHtmlStartTag(QString());
  ICodeEditors* editors = MainWindowEditors();
  if (!node || !node->IsPhp() || !editors) {
    TfraBaseEditor::OpenFileByName(aFileName);
    return;
  }
  // An included file opens beside the page's preview, or its open editor comes forward.
  if (!editors->OpenFile(aFileName, false, true, TsApp().GetMainForm().GetActiveWebPreview())) {
    if (ICodeEditor* open = editors->GetCodeEditorByFileNameOrUrl(aFileName)) {
      editors->ActivateCodeEditor(open, true);
    }
  }
}

TfrmBaseFloatingToolbar* TfraHtmlEditor::CreateFloatingToolbar() {
  return new TfrmHtmlFloatingToolbar(window(), this);
}

TfraHtmlEditor::~TfraHtmlEditor() {
  TMsgHub::StopListening(this);  // its slots need this class's members
}

bool TfraHtmlEditor::IsFileSupported(const QString& aFileName) {
  return tesselo::LangAcceptsFile(TNuLangType::ltHtml, aFileName.toStdString());
}

QString TfraHtmlEditor::GetSupportedFiles(const QString& aSeparator) {
  return QString::fromStdString(
      tesselo::LangSupportedFiles(TNuLangType::ltHtml, aSeparator.toStdString()));
}

// The base set-up runs first and the HTML fold property is added to it.
void TfraHtmlEditor::SetupFolding() {
  TfraBaseEditor::SetupFolding();
  FEditor->SetProperty("fold.html", "1");
}

void TfraHtmlEditor::SetupColors() {
  TfraBaseEditor::SetupColors();
  FEditor->SetHtmlSyntaxColors();
}

// The cast holds because this class puts only TNuHtmlNodeList results in FParsedSrcTree, from its
// parse body and ForceParseSourceCode. Null until a parse lands and after ClearParseResults.
tesselo::TNuHtmlNodeList* TfraHtmlEditor::Nodes() const {
  return static_cast<tesselo::TNuHtmlNodeList*>(FParsedSrcTree.get());
}

const tesselo::TNuHtmlNodeList* TfraHtmlEditor::HtmlNodes() const {
  return Nodes();
}

// --- parsing ---------------------------------------------------------------------------------

TParseTask::TBody TfraHtmlEditor::CreateParseTaskBody(const QByteArray& aText) {
  // Runs on this thread and returns the body the parse task runs later. The text, the file name
  // and the file manager are captured, the manager by shared_ptr so it lives as long as the body.
  std::string fileName = GetFileName().toStdString();
  // Included files are read from the open editors first; without a main window there are none
  // and the page is parsed without its includes.
  std::shared_ptr<TAppFileMgr> fileMgr;
  if (ICodeEditors* editors = MainWindowEditors()) {
    fileMgr = std::make_shared<TAppFileMgr>(editors);
  }
  return [source = aText, fileName = std::move(fileName), fileMgr](std::stop_token aStop,
                                                                   const TParseTask::TPost& aPost) {
    try {
      auto list = std::make_shared<tesselo::TNuHtmlNodeList>();
      std::string copy;
      // The view points into the captured QByteArray, which lives as long as the body.
      const std::string_view text(source.constData(), static_cast<std::size_t>(source.size()));
      // A failed parse or a stop request posts nothing, so the frame keeps the previous list and
      // page copy.
      if (!tesselo::TMyHtmlParser::ParseHtml(
              fileName, text, copy,
              {.NodeList = list.get(), .Stop = &aStop, .FileMgr = fileMgr.get()}) ||
          aStop.stop_requested()) {
        return;
      }
      // The list is posted before the page copy; the copy's message is the one that leads to the
      // htmlEdited broadcast.
      aPost(TParseTask::kMsgTokenList, std::shared_ptr<tesselo::TNuTokenList>(std::move(list)));
      aPost(TParseTask::kMsgAmendedSource, QString::fromStdString(copy));
    } catch (...) {
      // A page that cannot be parsed keeps the previous results; the next edit tries again.
    }
  };
}

// For a new list, the caret cache and node hierarchy are emptied before the base swaps
// FParsedSrcTree, as both point into the old list. previous keeps the old list alive past the
// swap, so KeepSelectedNodeAcrossParse can still find the announced UID in it.
void TfraHtmlEditor::HandleParseTaskMessage(int aMsgId, const std::any& aPayload) {
  std::shared_ptr<tesselo::TNuTokenList> previous;
  if (aMsgId == TParseTask::kMsgTokenList) {
    EditTrace::Mark("parse on the worker");
    FCurrNodeHierarchy.clear();  // its nodes belong to the list being replaced
    FCaretNode = {};
    previous = FParsedSrcTree;
  }
  TfraBaseEditor::HandleParseTaskMessage(aMsgId, aPayload);
  if (aMsgId == TParseTask::kMsgTokenList) {
    KeepSelectedNodeAcrossParse(static_cast<const tesselo::TNuHtmlNodeList*>(previous.get()));
    TellIncludeLimit();
    PostDelayedProc(
        [self = QPointer<TfraHtmlEditor>(this)] {
          if (self) {
            self->UpdatePathBar();
            // std::exchange clears the flag every time, so a deferred announcement is used at most
            // once even when a held button skips it; the mouse-up in eventFilter announces then.
            if (std::exchange(self->FAnnounceAfterParse, false) &&
                !(QApplication::mouseButtons() &
                  (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton))) {
              self->AnnounceCurrentNode();
            }
          }
        },
        QStringLiteral("TfraHtmlEditor.UpdatePathBarAfterParse"));
    // The old list is handed to ReleaseInBackground rather than freed here when previous leaves
    // scope.
    TParseTask::ReleaseInBackground(std::move(previous));
    EditTrace::Mark("take the node list");
  } else if (aMsgId == TParseTask::kMsgAmendedSource && !FParserAmendedSrcCode.isEmpty()) {
    EditTrace::Mark("take the page copy");
    // One broadcast per finished parse: the preview reloads from the id-marked copy.
    emit TMsgHub::Inst().htmlEdited(this, GetProcessedSourceCode());
  }
}

// The notice shows only when the limit goes from not reached to reached. Example: four parses
// over, over, under, over show it on the first and the fourth.
void TfraHtmlEditor::TellIncludeLimit() {
  const bool reached = Nodes() != nullptr && Nodes()->IncludedTextLimitReached;
  if (reached && !FToldIncludeLimit) {
    TFloatingNotice::Show(
        QStringLiteral("The page includes more than %1 MB of text through PHP includes; the "
                       "preview leaves out the includes after that.")
            .arg(tesselo::TMyHtmlParser::kMaxIncludedBytes >> 20),
        520, 120, 5000);
  }
  FToldIncludeLimit = reached;
}

// The HTML caches and the path bar are emptied before the base drops the list their nodes belong
// to.
void TfraHtmlEditor::ClearParseResults() {
  FCurrNodeHierarchy.clear();
  FCaretNode = {};
  FDomNav->SetItems({});
  TfraBaseEditor::ClearParseResults();
}

// Parses the editor's text at once on this thread, with no stop token. Unlike the message path it
// sends no htmlEdited broadcast and does not update the path bar.
void TfraHtmlEditor::ForceParseSourceCode() {
  if (IsLightMode()) {
    return;  // a big file is shown as it is, never parsed on this thread
  }
  const std::string source = FEditor->GetTextUtf8().toStdString();
  auto list = std::make_shared<tesselo::TNuHtmlNodeList>();
  std::string copy;
  std::unique_ptr<TAppFileMgr> fileMgr;
  if (ICodeEditors* editors = MainWindowEditors()) {
    fileMgr = std::make_unique<TAppFileMgr>(editors);
  }
  if (!tesselo::TMyHtmlParser::ParseHtml(GetFileName().toStdString(), source, copy,
                                         {.NodeList = list.get(), .FileMgr = fileMgr.get()})) {
    // A failed parse changes nothing: the old results and any pending parse stay.
    return;
  }
  // This parse describes the text as it is now; one pending or running would replace it.
  Parses().DropPending();
  FCurrNodeHierarchy.clear();
  FCaretNode = {};
  FParserAmendedSrcCode = QString::fromStdString(copy);
  list->FileUri = GetFileNameAsUri(true).toStdString();
  // previous keeps the old list for KeepSelectedNodeAcrossParse; if it is the last reference, the
  // list is freed on this thread when the method returns.
  const std::shared_ptr<tesselo::TNuTokenList> previous = std::exchange(FParsedSrcTree, list);
  Parses().MarkResultCurrent();
  TellIncludeLimit();
  KeepSelectedNodeAcrossParse(static_cast<const tesselo::TNuHtmlNodeList*>(previous.get()));
}

void TfraHtmlEditor::KeepSelectedNodeAcrossParse(const tesselo::TNuHtmlNodeList* aPrevious) {
  // Every parse gives its nodes new UIDs. The element last announced is the same element when
  // a node of the same tag starts at the same place, and keeps counting as announced.
  if (FUserSelectedNodeUIDInPreview < 0) {
    // Negative means nothing has been announced, so there is nothing to carry over.
    return;
  }
  const tesselo::TNuHtmlNode* old =
      aPrevious ? aPrevious->FindNodeByUID(FUserSelectedNodeUIDInPreview) : nullptr;
  if (!old || !Nodes()) {
    return;
  }
  // Example: a div at position 120 announced as UID 7 gets UID 42 after an edit later in the text;
  // 42 is stored, so AnnounceCurrentNode does not announce it again. An edit before it shifts its
  // position, and it counts as new. Nodes of included files never match.
  for (int i = 0; i < Nodes()->Count(); ++i) {
    const tesselo::TNuHtmlNode* node = Nodes()->Nodes(i);
    if (node->PosStart() == old->PosStart() && node->ParentFile() == nullptr &&
        old->ParentFile() == nullptr && node->IsStartTag() == old->IsStartTag() &&
        node->GetTagName(true) == old->GetTagName(true)) {
      FUserSelectedNodeUIDInPreview = node->UID();
      return;
    }
  }
}

// --- the node at the caret -------------------------------------------------------------------

tesselo::TNuHtmlNode* TfraHtmlEditor::GetHtmlNodeAt(int aCaretPos) const {
  // Caret positions are 0-based and node positions 1-based, hence the +1.
  return Nodes() ? Nodes()->FindNodeByPos(aCaretPos + 1, {}) : nullptr;
}

tesselo::TNuHtmlNode* TfraHtmlEditor::GetHtmlNodeAtCaret(const QString& aFileName) const {
  if (!Nodes()) {
    return nullptr;
  }
  const int caret = GetCaretPos();
  // The lookup is done again only when the caret, the edit count or the file name differs from the
  // cached one; a null result is cached too.
  if (!FCaretNode.Valid || FCaretNode.Caret != caret ||
      FCaretNode.EditGeneration != Parses().EditCount() || FCaretNode.FileName != aFileName) {
    FCaretNode = {true, caret, Parses().EditCount(), aFileName,
                  Nodes()->FindNodeByPos(caret + 1, aFileName.toStdString())};
  }
  return FCaretNode.Node;
}

tesselo::TNuHtmlNode* TfraHtmlEditor::GetTokenAtCaret() const {
  return GetHtmlNodeAtCaret(QString());
}

tesselo::TNuHtmlNode* TfraHtmlEditor::GetCurrentHtmlStartTag(const QString& aFileName) const {
  tesselo::TNuHtmlNode* node = GetHtmlNodeAtCaret(aFileName);
  if (!node) {
    return nullptr;
  }
  // Example: with the caret in a closing p tag, the opening p node is returned; text, style,
  // script and comment nodes give their parent when they have one.
  if (node->IsHtmlEndTag() && node->StartNode()) {
    return node->StartNode();
  }
  if ((node->IsText() || node->IsStyle() || node->IsScript() || node->IsComment()) &&
      node->Parent()) {
    return node->Parent();
  }
  return node;
}

tesselo::TNuHtmlNode* TfraHtmlEditor::FindNodeByUid(std::int64_t aUid) const {
  return Nodes() ? Nodes()->FindNodeByUID(aUid) : nullptr;
}

bool TfraHtmlEditor::GetHtmlNodeTagLines(std::int64_t aNodeId, int& aFirstLine,
                                         int& aLastLine) const {
  const tesselo::TNuHtmlNode* node = FindNodeByUid(aNodeId);
  // Unknown UIDs and nodes of included files give false and leave the outputs as they were.
  if (!node || node->ParentFile()) {
    return false;
  }
  // Positions are 1-based and the end is the first character after the tag.
  aFirstLine = static_cast<int>(FEditor->LineFromCharPosition(node->PosStart() - 1));
  aLastLine = static_cast<int>(
      FEditor->LineFromCharPosition(std::max(node->PosStart(), node->PosEnd() - 1) - 1));
  return true;
}

void TfraHtmlEditor::AfterUpdateUi(int aUpdated) {
  if (!(aUpdated & (TnuCodeEditor::SC_UPDATE_SELECTION | TnuCodeEditor::SC_UPDATE_CONTENT))) {
    return;
  }
  // While the parse lags the text, the node list describes older text, so both updates wait for
  // the next result.
  if ((aUpdated & TnuCodeEditor::SC_UPDATE_CONTENT) && IsParseBehindText()) {
    FAnnounceAfterParse = true;  // typing: the parse of the new text updates both when it lands
    return;
  }
  PostDelayedProc(
      [self = QPointer<TfraHtmlEditor>(this)] {
        if (self) {
          self->UpdatePathBar();
        }
      },
      QStringLiteral("TfraHtmlEditor.UpdatePathBar"));
  // While a button is held the user is still selecting; the mouse-up announces.
  if (!(QApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton))) {
    PostDelayedProc(
        [self = QPointer<TfraHtmlEditor>(this)] {
          if (self) {
            self->AnnounceCurrentNode();
          }
        },
        QStringLiteral("TfraHtmlEditor.AnnounceCurrentNode"));
  }
}

bool TfraHtmlEditor::eventFilter(QObject* aWatched, QEvent* aEvent) {
  // The event always goes on to the base, so this filter never consumes the release.
  if (aWatched == FEditor->viewport() && aEvent->type() == QEvent::MouseButtonRelease) {
    AnnounceCurrentNode();
  }

  return TfraBaseEditor::eventFilter(aWatched, aEvent);
}

void TfraHtmlEditor::AnnounceCurrentNode() {
  const tesselo::TNuHtmlNode* node = GetCurrentHtmlStartTag(QString());
  // Only visible HTML tags are announced, and never the same UID twice in a row, so caret moves
  // within one element send nothing.
  if (!node || !node->IsVisibleHtmlTag() || node->UID() == FUserSelectedNodeUIDInPreview) {
    return;
  }
  FUserSelectedNodeUIDInPreview = node->UID();
  emit TMsgHub::Inst().htmlInspectNode(this, node->UID());
}

// --- locating --------------------------------------------------------------------------------

void TfraHtmlEditor::LocateHtmlTagInCodeEditor(const tesselo::TNuHtmlNode* aHtmlNode,
                                               bool aCenterVertically, bool aAnimatedShowCaretPos,
                                               int aInnerTextElemIdx, int aCharIdxOfInnerTextElem) {
  // A negative aCharIdxOfInnerTextElem means no text position. The selection then spans start to
  // PosEnd - 1 when there is an end node, else it is a caret at the start. Example: PosStart 11
  // and PosEnd 21 select 10 to 20.
  if (!aHtmlNode || aHtmlNode->PosStart() < 1) {
    return;
  }
  const long start = aHtmlNode->PosStart() - 1;
  const long line = FEditor->LineFromCharPosition(start);
  // The line is unfolded first, and any brace highlight is cleared by passing -1 positions.
  FEditor->Send(TnuCodeEditor::SCI_ENSUREVISIBLE, static_cast<unsigned long>(line));
  FEditor->Send(TnuCodeEditor::SCI_BRACEHIGHLIGHT, static_cast<unsigned long>(-1), -1);
  const tesselo::TNuHtmlNode* text = aCharIdxOfInnerTextElem >= 0
                                         ? aHtmlNode->GetChildTextElementsByIdx(aInnerTextElemIdx)
                                         : nullptr;
  if (text) {
    const long pos = text->PosStart() - 1 + aCharIdxOfInnerTextElem;
    FEditor->SetSel_CharPos(pos, pos, true);
  } else if (aHtmlNode->EndNode()) {
    FEditor->SetSel_CharPos(start, aHtmlNode->PosEnd() - 1, true);
  } else {
    FEditor->SetSel_CharPos(start, start, true);
  }
  // For body the line becomes the first visible one, converted from document line to display line
  // so folds and wrapping count; other tags are centred on request.
  if (aHtmlNode->GetTagName(true) == "body") {
    FEditor->Send(TnuCodeEditor::SCI_SETFIRSTVISIBLELINE,
                  static_cast<unsigned long>(FEditor->Send(TnuCodeEditor::SCI_VISIBLEFROMDOCLINE,
                                                           static_cast<unsigned long>(line))));
  } else if (aCenterVertically) {
    CenterLine(line);
  }
  // The editor is brought forward and the caret animated only when the splitter does not have it
  // minimized.
  if (aAnimatedShowCaretPos &&
      static_cast<TPageSplitterState>(SplitState()) != TPageSplitterState::pssEditorMinimized) {
    if (ICodeEditors* editors = MainWindowEditors()) {
      editors->ActivateCodeEditor(this, true);
    }
    FocusEditor();
    AnimatedShowEditorCursorPosFromMousePos(600);
  }
}

void TfraHtmlEditor::LocateSourceFromPreview(std::int64_t aUid, int aInnerTextElemIdx,
                                             int aCharIdx) {
  const tesselo::TNuHtmlNode* node = FindNodeByUid(aUid);
  if (!node) {
    return;
  }
  // Stored before the caret moves, so the caret's own update finds the same UID and does not
  // announce it back to the preview.
  FUserSelectedNodeUIDInPreview = aUid;
  if (!node->ParentFile()) {
    // The selection made here is the preview's, not the user's: no floating toolbar for it.
    SetEnableFloatingToolbar(false);
    LocateHtmlTagInCodeEditor(node, true, true, aInnerTextElemIdx, aCharIdx);
    // The toolbar comes back 300 ms later; the QPointer covers a frame gone by then.
    TOneShotTimers::Inst().AddTimerProc(
        [self = QPointer<TfraHtmlEditor>(this)] {
          if (self) {
            self->SetEnableFloatingToolbar(true);
          }
        },
        300);
    return;
  }
  // The element comes from an included file: show it in that file's editor.
  ICodeEditors* mainEditors = MainWindowEditors();
  if (!mainEditors) {
    return;
  }
  ICodeEditors& editors = *mainEditors;
  const QString file =
      QString::fromUtf8(node->FileName().data(), static_cast<qsizetype>(node->FileName().size()));
  ICodeEditor* editor =
      editors.OpenFile(file, false, true, TsApp().GetMainForm().GetActiveWebPreview());
  // OpenFile can return null for a file already open, so the open editor is looked up.
  if (!editor) {
    editor = editors.GetCodeEditorByFileNameOrUrl(file);
  }
  if (auto* html = dynamic_cast<TfraHtmlEditor*>(editor)) {
    html->LocateHtmlTagInCodeEditor(node, true, true, aInnerTextElemIdx, aCharIdx);
  } else if (editor) {
    editor->SetSelectionPos(node->PosStart() - 1, node->PosStart() - 1);
    editors.ActivateCodeEditor(editor, true);
  }
}

void TfraHtmlEditor::OnLocateHtmlSourceCode(qint64 aEditorId, qint64 aNodeId, int aTextIdx,
                                            int aCharIdx) {
  // Requests for other editors or negative node ids are ignored, as are all requests while the
  // frame is hidden or the app quits; the rest run later through the delay queue.
  if (!isVisible() || TsApp().IsQuiting() || aEditorId != GetEditorId() || aNodeId < 0) {
    return;
  }
  PostDelayedProc(
      [self = QPointer<TfraHtmlEditor>(this), aNodeId, aTextIdx, aCharIdx] {
        if (self) {
          self->LocateSourceFromPreview(aNodeId, aTextIdx, aCharIdx);
        }
      },
      QStringLiteral("TfraHtmlEditor.LocateSourceFromPreview"));
}

void TfraHtmlEditor::OnCodeEditorModified(ICodeEditor* aEditor, const QString& aFileName) {
  // An included file changed in its editor: this page shows it, so parse again. This editor's
  // own keystrokes are told here too, one per keystroke, and a big page has many nodes: they
  // are not looked at for those.
  if (!isVisible() || TsApp().IsQuiting() || !Nodes() ||
      aEditor == static_cast<ICodeEditor*>(this)) {
    return;
  }
  // rel is empty when this page has no folder or the name is empty.
  const std::string rel = RelativeHtmlPath(aFileName);
  if (!rel.empty() && IncludesFile(rel)) {
    Parses().ScheduleIdle();
  }
}

// --- referenced files ------------------------------------------------------------------------

std::string TfraHtmlEditor::RelativeHtmlPath(const QString& aFileName) const {
  // Relative to this page's folder, then normalized. An empty result means no match to the callers
  // here.
  const std::string folder = GetFolderNameOnly().toStdString();
  if (folder.empty() || aFileName.isEmpty()) {
    return {};
  }
  return NormalizeHtmlFilePath(tesselo::GetRelativePath(aFileName.toStdString(), folder));
}

// Needs a non-null Nodes(); the callers here check it first.
bool TfraHtmlEditor::IncludesFile(const std::string& aRel) const {
  for (const auto& [node, included] : Nodes()->PhpIncludes()) {
    if (SameHtmlPath(std::string(included), aRel)) {
      return true;
    }
  }
  return false;
}

bool TfraHtmlEditor::IsReferencingFile(const QString& aFileName) const {
  if (!Nodes()) {
    return false;
  }
  const std::string rel = RelativeHtmlPath(aFileName);
  if (rel.empty()) {
    return false;
  }
  if (IncludesFile(rel)) {
    return true;
  }
  for (int i = 0; i < Nodes()->Count(); ++i) {
    const tesselo::TNuHtmlNode* node = Nodes()->Nodes(i);
    if (!node->IsStartTag() &&
        !(node->IsHtmlTag() && node->TagType() == tesselo::TDITagType::ttEmptyElementTag)) {
      continue;
    }
    const std::string tag = node->GetTagName(true);
    if ((tag == "link" && SameHtmlPath(node->GetAttrValueByName("href"), rel)) ||
        (tag == "script" && SameHtmlPath(node->GetAttrValueByName("src"), rel))) {
      return true;
    }
  }
  return false;
}

QString TfraHtmlEditor::GetFileNameAtCaret() const {
  const tesselo::TNuHtmlNode* node = GetCurrentHtmlStartTag(QString());
  // No node at the caret gives an empty name.
  if (!node) {
    return {};
  }
  std::string name = node->GetLinkedFileName();
  if (!name.empty() && name.front() == '/') {
    name.erase(0, 1);
  }
  // Pages write "/"; the file system of this host wants its own delimiter.
  const char delimiter = tesselo::PathDelimiter(tesselo::kHostPathStyle);
  for (char& c : name) {
    if (c == '/' || c == '\\') {
      c = delimiter;
    }
  }
  return QString::fromStdString(name);
}
