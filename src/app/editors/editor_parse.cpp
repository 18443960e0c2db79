// The background parse of an editor frame and the navigation tree built from its result.
#include <QCoreApplication>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/files/url_utils.h"
#include "core/parsers/token.h"
#include "core/settings/parse_limit.h"
#include "editors/code_editor.h"
#include "editors/editor_frame.h"
#include "editors/light_mode_loader.h"
#include "shell/delay_queue.h"
#include "shell/edit_trace.h"
#include "shell/ts_app.h"

bool TfraBaseEditor::IsParsing() const {
  return FParses->IsRunning();
}

int TfraBaseEditor::MaxParseBytes() {
  std::int64_t bytes = tesselo::kDefaultMaxBackgroundParseBytes;
  try {
    bytes = tesselo::MaxBackgroundParseBytes(TsApp().AppSettings());
  } catch (const std::exception&) {
    // Settings that cannot be read leave the default; the user has been told about the file.
  }
  return static_cast<int>(std::min<std::int64_t>(bytes, std::numeric_limits<int>::max()));
}

void TfraBaseEditor::StartParse() {
  EditTrace::Mark("wait for an idle moment");
  if (FLightMode->IsActive() || FEditor->Send(TnuCodeEditor::SCI_GETLENGTH) > MaxParseBytes()) {
    return;
  }
  // Blank text has nothing to parse; looking at the bytes finds out without converting them.
  // This is the one copy of the text taken on this thread: the parse body shares it.
  const QByteArray text = FEditor->GetTextUtf8();
  if (std::all_of(text.begin(), text.end(), [](char aChar) {
        return aChar == ' ' || aChar == '\t' || aChar == '\r' || aChar == '\n' || aChar == '\f' ||
               aChar == '\v';
      })) {
    ClearParseResults();
    return;
  }
  if (!FParses->CanStartNow()) {
    return;
  }
  TParseTask::TBody body = CreateParseTaskBody(text);
  if (!body) {
    return;
  }
  FParses->Start(std::move(body));
  EditTrace::Mark("copy the text to parse");
}

void TfraBaseEditor::HandleParseTaskMessage(int aMsgId, const std::any& aPayload) {
  if (aMsgId == TParseTask::kMsgAmendedSource) {
    if (const auto* text = std::any_cast<QString>(&aPayload)) {
      FParserAmendedSrcCode = *text;
    }
  } else if (aMsgId == TParseTask::kMsgTokenList) {
    if (const auto* list = std::any_cast<std::shared_ptr<tesselo::TNuTokenList>>(&aPayload)) {
      FParsedSrcTree = *list;
      FParses->TakeResult();
      FParsedSrcTree->FileUri = GetFileNameAsUri(true).toStdString();
    }
    QueueCodeBlockLayerUpdate();
  }
}

void TfraBaseEditor::OnParseTaskEnd() {
  if (FParsedSrcTree) {
    AutoShowCodeCompletion();
    PostDelayedProc(
        [self = QPointer<TfraBaseEditor>(this)] {
          if (self) {
            self->RebuildNavTree();
          }
        },
        QStringLiteral("TfraBaseEditor.RebuildNavTree"));
  }
}

void TfraBaseEditor::ClearParseResults() {
  {
    const QSignalBlocker blocker(FTreeNav);
    FTreeNav->clear();
  }
  FNavTreeList.reset();
  FParserAmendedSrcCode.clear();
  FParsedSrcTree.reset();
}

QString TfraBaseEditor::GetProcessedSourceCode() {
  if (FLightMode->IsActive()) {
    return FLightMode->PreviewSource();
  }
  if (FParserAmendedSrcCode.isEmpty()) {
    for (int pass = 0; pass < 3000 && IsParsing(); ++pass) {
      QCoreApplication::processEvents();
      QThread::msleep(1);
    }
  }
  return FParserAmendedSrcCode.isEmpty() ? GetEditorText() : FParserAmendedSrcCode;
}

// --- navigation tree -------------------------------------------------------------------------
//
// The tree shows FNavTreeList, which it shares with the frame: a newer parse replaces
// FParsedSrcTree but the list the tree shows stays alive until the tree is rebuilt. Items hold
// no tokens, only their index among their siblings; a token is found by walking those indices
// down the shared list, so an item can never lead to a freed token.

namespace {

// Marks an item that stands for a token (the placeholder child of an unexpanded item has none).
QTreeWidgetItem* NewNavItem(const tesselo::TNuToken* aToken, int aIndex) {
  auto* item = new QTreeWidgetItem({QString::fromStdString(aToken->GetDisplayName())});
  item->setData(0, Qt::UserRole, aIndex);
  if (aToken->HasChildren() && aToken->Children->Count() > 0) {
    item->addChild(new QTreeWidgetItem());  // filled when expanded
  }
  return item;
}

int IndexInList(const tesselo::TNuTokenList& aList, const tesselo::TNuToken* aToken) {
  for (int i = 0; i < aList.Count(); ++i) {
    if (aList.Items(i) == aToken) {
      return i;
    }
  }
  return -1;
}

}  // namespace

void TfraBaseEditor::RebuildNavTree() {
  if (!FTreeNav->isVisible() || !FParsedSrcTree) {
    return;
  }
  const int topIndex = FTreeNav->topLevelItemCount() > 0
                           ? FTreeNav->indexOfTopLevelItem(FTreeNav->itemAt(0, 0))
                           : -1;
  {
    // Emptying the tree is not the user picking another item.
    const QSignalBlocker blocker(FTreeNav);
    FTreeNav->clear();
  }
  FNavTreeList = FParsedSrcTree;
  QList<QTreeWidgetItem*> roots;
  for (int i = 0; i < FNavTreeList->Count(); ++i) {
    roots.append(NewNavItem(FNavTreeList->Items(i), i));
  }
  FTreeNav->addTopLevelItems(roots);
  FHdrNav->setText(NavCaption(static_cast<int>(roots.size())));
  if (topIndex >= 0 && topIndex < roots.size()) {
    FTreeNav->scrollToItem(roots[topIndex], QAbstractItemView::PositionAtTop);
  }
  // The new items are other objects: the caret's item is selected again.
  SelectTreeItemOfCaret();
}

const tesselo::TNuToken* TfraBaseEditor::TokenOfNavItem(const QTreeWidgetItem* aItem) const {
  std::vector<int> path;
  for (const QTreeWidgetItem* item = aItem; item; item = item->parent()) {
    const QVariant index = item->data(0, Qt::UserRole);
    if (!index.isValid()) {
      return nullptr;
    }
    path.push_back(index.toInt());
  }
  const tesselo::TNuTokenList* list = FNavTreeList.get();
  const tesselo::TNuToken* token = nullptr;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    if (!list || *it < 0 || *it >= list->Count()) {
      return nullptr;
    }
    token = list->Items(*it);
    list = token->HasChildren() ? token->Children.get() : nullptr;
  }
  return token;
}

QTreeWidgetItem* TfraBaseEditor::NavTreeItemOfPath(
    const std::vector<const tesselo::TNuToken*>& aPath) {
  QTreeWidgetItem* item = nullptr;
  const tesselo::TNuTokenList* list = FNavTreeList.get();
  for (const tesselo::TNuToken* token : aPath) {
    const int index = list ? IndexInList(*list, token) : -1;
    if (index < 0) {
      return nullptr;
    }
    if (item) {
      item->setExpanded(true);  // fills the children
    }
    item = item ? item->child(index) : FTreeNav->topLevelItem(index);
    if (!item) {
      return nullptr;
    }
    list = token->HasChildren() ? token->Children.get() : nullptr;
  }
  return item;
}

void TfraBaseEditor::SelectNavTreeItem(QTreeWidgetItem* aItem) {
  // Following the caret must not move the caret back to the item's token.
  const QSignalBlocker blocker(FTreeNav);
  if (aItem) {
    FTreeNav->setCurrentItem(aItem);
    FTreeNav->scrollToItem(aItem);
  } else {
    FTreeNav->clearSelection();
  }
}

void TfraBaseEditor::FillTreeChildren(QTreeWidgetItem* aItem) {
  const tesselo::TNuToken* token = TokenOfNavItem(aItem);
  if (!token || !token->HasChildren()) {
    return;
  }
  for (int i = 0; i < token->Children->Count(); ++i) {
    aItem->addChild(NewNavItem(token->Children->Items(i), i));
  }
}

void TfraBaseEditor::OnNavTreeSelection() {
  QTreeWidgetItem* item = FTreeNav->currentItem();
  const tesselo::TNuToken* token = item ? TokenOfNavItem(item) : nullptr;
  if (!token) {
    return;
  }
  // The step runs later: it keeps the list that holds the token alive until then.
  PostDelayedProc(
      [self = QPointer<TfraBaseEditor>(this), list = FNavTreeList, token] {
        if (!self || self->FClosingWindow) {
          return;
        }
        self->FSyncingCodeEditorWithNavTreeItem = true;
        if (self->LocateTokenInCodeEditor(token, true)) {
          self->AnimatedShowEditorCursorPosFromMousePos(600);
        }
        // The caret move's own interface update must not select a tree item again.
        PostDelayedProc(
            [self] {
              if (self) {
                self->FSyncingCodeEditorWithNavTreeItem = false;
              }
            },
            QStringLiteral("TfraBaseEditor.EndNavTreeSync"));
      },
      QStringLiteral("TfraBaseEditor.LocateNavTreeToken"));
}

bool TfraBaseEditor::LocateTokenInCodeEditor(const tesselo::TNuToken* aToken, bool aCenterLine) {
  if (!aToken || aToken->PosStart < 1 || aToken->PosEnd < aToken->PosStart) {
    return false;
  }
  SelectText(aToken->PosStart, aToken->PosEnd - aToken->PosStart + 1, aCenterLine);
  return true;
}
