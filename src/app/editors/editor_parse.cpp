// The background parse of an editor frame and the navigation tree built from its result.
#include <QCoreApplication>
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
#include "shell/delay_queue.h"
#include "shell/ts_app.h"

void TfraBaseEditor::ScheduleIdleParse() {
  const bool alreadyScheduled = FParseCodeWhenAppIsIdle;
  FParseCodeWhenAppIsIdle = true;
  if (alreadyScheduled) {
    return;
  }
  // A zero-time timer fires once the event queue has run dry: when the program becomes idle.
  QTimer::singleShot(0, this, [this] {
    if (!FClosingWindow && FParseCodeWhenAppIsIdle) {
      FParseCodeWhenAppIsIdle = false;
      StartIdleParse();
    }
  });
}

bool TfraBaseEditor::IsParsing() const {
  return FParserThread && FParserThread->IsRunning();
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
  if (FEditor->Send(TnuCodeEditor::SCI_GETLENGTH) > MaxParseBytes()) {
    return;
  }
  // Blank text has nothing to parse; looking at the bytes finds out without converting them.
  const QByteArray text = FEditor->GetTextUtf8();
  if (std::all_of(text.begin(), text.end(), [](char aChar) {
        return aChar == ' ' || aChar == '\t' || aChar == '\r' || aChar == '\n' || aChar == '\f' ||
               aChar == '\v';
      })) {
    ClearParseResults();
    return;
  }
  if (FParserThread) {
    // A parse is still running: stop it, and let the next edit start a fresh one.
    FParserThread->Cancel();
    return;
  }
  TParseTask::TBody body = CreateParseTaskBody();
  if (!body) {
    return;
  }
  FParserThread = new TParseTask(
      std::move(body),
      [this](int aMsgId, const std::any& aPayload) {
        if (!FClosingWindow) {
          HandleParseTaskMessage(aMsgId, aPayload);
        }
      },
      [this] { OnParseTaskEnd(); }, this);
  FParserThread->Start();
}

void TfraBaseEditor::HandleParseTaskMessage(int aMsgId, const std::any& aPayload) {
  if (aMsgId == TParseTask::kMsgAmendedSource) {
    if (const auto* text = std::any_cast<QString>(&aPayload)) {
      FParserAmendedSrcCode = *text;
    }
  } else if (aMsgId == TParseTask::kMsgTokenList) {
    if (const auto* list = std::any_cast<std::shared_ptr<tesselo::TNuTokenList>>(&aPayload)) {
      FParsedSrcTree = *list;
      FParsedSrcTree->FileUri = GetFileNameAsUri(true).toStdString();
    }
  }
}

void TfraBaseEditor::OnParseTaskEnd() {
  if (FParserThread) {
    FParserThread->deleteLater();
    FParserThread = nullptr;
  }
  if (!FClosingWindow && FParsedSrcTree) {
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
  FTreeNav->clear();
  FParserAmendedSrcCode.clear();
  FParsedSrcTree.reset();
}

QString TfraBaseEditor::GetProcessedSourceCode() {
  if (FParserAmendedSrcCode.isEmpty()) {
    for (int pass = 0; pass < 3000 && IsParsing(); ++pass) {
      QCoreApplication::processEvents();
      QThread::msleep(1);
    }
  }
  return FParserAmendedSrcCode.isEmpty() ? GetEditorText() : FParserAmendedSrcCode;
}

// --- navigation tree -------------------------------------------------------------------------

void TfraBaseEditor::RebuildNavTree() {
  if (!FTreeNav->isVisible() || !FParsedSrcTree) {
    return;
  }
  const int topIndex = FTreeNav->topLevelItemCount() > 0
                           ? FTreeNav->indexOfTopLevelItem(FTreeNav->itemAt(0, 0))
                           : -1;
  FTreeNav->clear();
  QList<QTreeWidgetItem*> roots;
  for (int i = 0; i < FParsedSrcTree->Count(); ++i) {
    const tesselo::TNuToken* token = FParsedSrcTree->Items(i);
    auto* item = new QTreeWidgetItem({QString::fromStdString(token->GetDisplayName())});
    item->setData(0, Qt::UserRole,
                  QVariant::fromValue(static_cast<void*>(const_cast<tesselo::TNuToken*>(token))));
    if (token->HasChildren() && token->Children->Count() > 0) {
      item->addChild(new QTreeWidgetItem());  // filled when expanded
    }
    roots.append(item);
  }
  FTreeNav->addTopLevelItems(roots);
  FHdrNav->setText(NavCaption(static_cast<int>(roots.size())));
  if (topIndex >= 0 && topIndex < roots.size()) {
    FTreeNav->scrollToItem(roots[topIndex], QAbstractItemView::PositionAtTop);
  }
}

QTreeWidgetItem* TfraBaseEditor::NavTreeItemOfToken(const tesselo::TNuToken* aToken) const {
  for (int i = 0; aToken && i < FTreeNav->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = FTreeNav->topLevelItem(i);
    if (item->data(0, Qt::UserRole).value<void*>() == aToken) {
      return item;
    }
  }
  return nullptr;
}

void TfraBaseEditor::FillTreeChildren(QTreeWidgetItem* aItem, const tesselo::TNuToken* aToken) {
  if (!aToken || !aToken->HasChildren()) {
    return;
  }
  for (int i = 0; i < aToken->Children->Count(); ++i) {
    const tesselo::TNuToken* child = aToken->Children->Items(i);
    auto* item = new QTreeWidgetItem(aItem, {QString::fromStdString(child->GetDisplayName())});
    item->setData(0, Qt::UserRole,
                  QVariant::fromValue(static_cast<void*>(const_cast<tesselo::TNuToken*>(child))));
    if (child->HasChildren() && child->Children->Count() > 0) {
      item->addChild(new QTreeWidgetItem());
    }
  }
}

void TfraBaseEditor::OnNavTreeSelection() {
  QTreeWidgetItem* item = FTreeNav->currentItem();
  if (!item) {
    return;
  }
  const auto* token =
      static_cast<const tesselo::TNuToken*>(item->data(0, Qt::UserRole).value<void*>());
  PostDelayedProc(
      [self = QPointer<TfraBaseEditor>(this), token] {
        if (!self || !self->FParsedSrcTree) {
          return;
        }
        self->FSyncingCodeEditorWithNavTreeItem = true;
        self->LocateTokenInCodeEditor(token, true);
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
