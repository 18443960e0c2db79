/*
 * Shows the page's console rows. AddRow parks rows in FWaiting and starts a single-shot timer.
 * When the timer fires, ShowWaitingRows moves the batch into FLog, and Refilter rebuilds the
 * model's pointer list from FLog using the level bits and the filter text. Dropped rows are
 * counted for the note in the bar. Errors and warnings that arrive while the console is hidden are
 * counted as unseen, and that count is cleared by showing the console or starting over.
 */
#include "preview/preview_console.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using tesselo::TConsoleLevel;
using tesselo::TConsoleRow;

// The rows that pass the filter, as pointers into the log: a deque keeps its elements in place
// while rows are added at the end and dropped at the front.
class TConsoleRowsModel final : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // Replaces the whole list inside a model reset, so the view drops every old pointer before it
  // can read one.
  void SetRows(std::vector<const TConsoleRow*> aRows) {
    beginResetModel();
    FRows = std::move(aRows);
    endResetModel();
  }
  const TConsoleRow* RowAt(int aIndex) const {
    return aIndex >= 0 && aIndex < static_cast<int>(FRows.size())
               ? FRows[static_cast<std::size_t>(aIndex)]
               : nullptr;
  }

  // A flat list: a valid parent has no children.
  int rowCount(const QModelIndex& aParent) const override {
    return aParent.isValid() ? 0 : static_cast<int>(FRows.size());
  }

  QVariant data(const QModelIndex& aIndex, int aRole) const override {
    const TConsoleRow* row = RowAt(aIndex.row());
    if (!row) {
      return {};
    }
    switch (aRole) {
      case Qt::DisplayRole: {
        // Plain text: the view never reads markup in it.
        // The first line: an error's stack is in the tooltip.
        QString text = QString::fromStdString(row->Text);
        // "TypeError: x\n  at f" is shown as "TypeError: x …". When Where is set it comes first,
        // followed by two spaces.
        if (const qsizetype end = text.indexOf(QLatin1Char('\n')); end >= 0) {
          text = text.left(end) + QStringLiteral(" \u2026");
        }
        return row->Where.empty()
                   ? text
                   : QString::fromStdString(row->Where) + QStringLiteral("  ") + text;
      }
      case Qt::ToolTipRole: {
        QString tip = QString::fromStdString(row->Text);
        // The hint is added only when the row carries a line number (Line >= 0).
        if (row->Line >= 0) {
          tip += QStringLiteral("\n\nClick to show this place in the editor.");
        }
        return tip;
      }
      case Qt::ForegroundRole:
        switch (row->Level) {
          case TConsoleLevel::Error:
            return QColor(0xB0, 0x00, 0x20);
          case TConsoleLevel::Warn:
            return QColor(0x80, 0x50, 0x00);
          case TConsoleLevel::Debug:
          case TConsoleLevel::Marker:
            return QColor(0x70, 0x70, 0x70);
          case TConsoleLevel::Result:
            return QColor(0x10, 0x40, 0x90);
          // Info, Log and any other level return no colour, so the view's default text colour is
          // used.
          default:
            return {};
        }
      case Qt::BackgroundRole:
        return row->Level == TConsoleLevel::Error  ? QColor(0xFF, 0xF0, 0xF0)
               : row->Level == TConsoleLevel::Warn ? QColor(0xFF, 0xFB, 0xE5)
                                                   : QVariant();
      default:
        return {};
    }
  }

 private:
  std::vector<const TConsoleRow*> FRows;
};

namespace {

// A toolbar caption and the mask of level bits its button shows. The Info button covers three
// levels.
struct TLevelButton {
  const char* Caption;
  unsigned Levels;
};

}  // namespace

TfraPreviewConsole::TfraPreviewConsole(QWidget* aParent)
    : QWidget(aParent),
      FShowTimer(new QTimer(this)),
      FModel(new TConsoleRowsModel(this)),
      FView(new QListView(this)),
      FEdtFilter(new QLineEdit(this)),
      FEdtScript(new QLineEdit(this)),
      FLblDropped(new QLabel(this)) {
  setObjectName(QStringLiteral("fraPreviewConsole"));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(2);

  auto* bar = new QHBoxLayout();
  bar->setContentsMargins(4, 2, 4, 0);
  using tesselo::ConsoleLevelBit;
  const TLevelButton levels[] = {
      {"Errors", ConsoleLevelBit(TConsoleLevel::Error)},
      {"Warnings", ConsoleLevelBit(TConsoleLevel::Warn)},
      {"Info", ConsoleLevelBit(TConsoleLevel::Info) | ConsoleLevelBit(TConsoleLevel::Log) |
                   ConsoleLevelBit(TConsoleLevel::Result)},
      {"Debug", ConsoleLevelBit(TConsoleLevel::Debug)},
  };
  for (const TLevelButton& level : levels) {
    auto* button = new QToolButton(this);
    button->setText(QString::fromLatin1(level.Caption));
    button->setCheckable(true);
    button->setChecked(true);
    button->setAutoRaise(true);
    button->setProperty("levels", level.Levels);
    // Rebuilds the whole mask from every button rather than flipping one bit, so buttons with
    // overlapping bits cannot leave FLevels out of step.
    connect(button, &QToolButton::toggled, this, [this] {
      unsigned shown = 0;
      for (QToolButton* each : FLevelButtons) {
        shown |= each->isChecked() ? each->property("levels").toUInt() : 0U;
      }
      FLevels = shown;
      Refilter();
    });
    FLevelButtons.push_back(button);
    bar->addWidget(button);
  }
  FEdtFilter->setPlaceholderText(QStringLiteral("Filter"));
  FEdtFilter->setAccessibleName(QStringLiteral("Filter the console's rows"));
  FEdtFilter->setClearButtonEnabled(true);
  connect(FEdtFilter, &QLineEdit::textChanged, this, [this] { Refilter(); });
  bar->addWidget(FEdtFilter, 1);
  bar->addWidget(FLblDropped);
  auto* clear = new QToolButton(this);
  clear->setText(QStringLiteral("Clear"));
  clear->setAutoRaise(true);
  // An empty marker empties the console without leaving a marker row.
  connect(clear, &QToolButton::clicked, this, [this] { StartOver(QString()); });
  bar->addWidget(clear);
  root->addLayout(bar);

  FView->setModel(FModel);
  FView->setObjectName(QStringLiteral("lstConsoleRows"));
  FView->setAccessibleName(QStringLiteral("Console of the page"));
  FView->setSelectionMode(QAbstractItemView::SingleSelection);
  FView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Rows of one height: a view that measured each row's wrapped text laid out thousands of rows
  // again on every batch, and held the window for a tenth of a second while a page logged in a
  // loop. A row's whole text (an error's stack) is its tooltip.
  FView->setUniformItemSizes(true);
  FView->setWordWrap(false);
  connect(FView, &QListView::clicked, this, [this](const QModelIndex& aIndex) {
    const TConsoleRow* row = FModel->RowAt(aIndex.row());
    if (row && OnRowClicked) {
      const TConsoleRow copy = *row;  // the handler may add rows, which can drop this one
      OnRowClicked(copy);
    }
  });
  root->addWidget(FView, 1);

  FEdtScript->setObjectName(QStringLiteral("edtConsoleScript"));
  FEdtScript->setPlaceholderText(QStringLiteral("Run script in the page"));
  FEdtScript->setAccessibleName(QStringLiteral("Script to run in the page"));
  connect(FEdtScript, &QLineEdit::returnPressed, this, [this] {
    const QString script = FEdtScript->text();
    // Input that is only whitespace is ignored and left in the box. Any other text is cleared
    // before OnRunScript runs.
    if (script.trimmed().isEmpty()) {
      return;
    }
    FEdtScript->clear();
    if (OnRunScript) {
      OnRunScript(script);
    }
  });
  root->addWidget(FEdtScript);

  // A single-shot timer that AddRow starts and does not restart, so a burst of rows is shown
  // together at most kShowDelayMs after its first row.
  FShowTimer->setSingleShot(true);
  FShowTimer->setInterval(kShowDelayMs);
  connect(FShowTimer, &QTimer::timeout, this, &TfraPreviewConsole::ShowWaitingRows);
  UpdateDroppedNote();
}

TfraPreviewConsole::~TfraPreviewConsole() = default;

void TfraPreviewConsole::AddRow(TConsoleRow aRow) {
  // Only problems that arrive while the console is hidden count as unseen.
  if (!isVisible() && (aRow.Level == TConsoleLevel::Error || aRow.Level == TConsoleLevel::Warn)) {
    SetUnseenProblems(FUnseenProblems + 1);
  }
  // What waits is bounded as the log is: older rows would only be dropped when shown.
  if (FWaiting.size() >= kMaxRows) {
    FWaiting.erase(FWaiting.begin(), FWaiting.begin() + static_cast<std::ptrdiff_t>(kMaxRows / 2));
    FDropped += kMaxRows / 2;
  }
  FWaiting.push_back(std::move(aRow));
  if (!FShowTimer->isActive()) {
    FShowTimer->start();
  }
}

void TfraPreviewConsole::NoteDropped(std::size_t aCount) {
  if (aCount > 0) {
    FDropped += aCount;
    UpdateDroppedNote();
  }
}

void TfraPreviewConsole::StartOver(const QString& aMarker) {
  // Stopping the timer and emptying FWaiting keeps rows that arrived before this call from showing
  // up after the marker.
  FShowTimer->stop();
  FWaiting.clear();
  FLog.Clear();
  FDropped = 0;
  if (!aMarker.isEmpty()) {
    TConsoleRow marker;
    marker.Level = TConsoleLevel::Marker;
    marker.Text = aMarker.toStdString();
    // The marker goes straight into FLog rather than through FWaiting, so the Refilter below shows
    // it at once.
    FLog.Add(std::move(marker));
  }
  SetUnseenProblems(0);
  Refilter();
  UpdateDroppedNote();
}

void TfraPreviewConsole::ShowWaitingRows() {
  // Also stops the timer when this is called directly, so a pending timeout does not fire for an
  // empty batch.
  FShowTimer->stop();
  if (FWaiting.empty()) {
    return;
  }
  for (TConsoleRow& row : FWaiting) {
    // Add's result is counted into FDropped.
    FDropped += FLog.Add(std::move(row));
  }
  FWaiting.clear();
  Refilter();
  UpdateDroppedNote();
}

void TfraPreviewConsole::SetLevels(unsigned aLevels) {
  for (QToolButton* button : FLevelButtons) {
    // A button is checked when any of its bits is in aLevels. Each change of state fires toggled,
    // and the handler then recomputes FLevels and refilters.
    button->setChecked((button->property("levels").toUInt() & aLevels) != 0);
  }
}

void TfraPreviewConsole::Refilter() {
  QScrollBar* scroll = FView->verticalScrollBar();
  // The position is read before the model reset because the reset moves the scroll bar.
  const bool atEnd = scroll->value() >= scroll->maximum();
  const int kept = scroll->value();
  const std::string text = FEdtFilter->text().toStdString();
  std::vector<const TConsoleRow*> shown;
  shown.reserve(FLog.Rows().size());
  for (const TConsoleRow& row : FLog.Rows()) {
    if (tesselo::ConsoleRowPasses(row, FLevels, text)) {
      shown.push_back(&row);
    }
  }
  FModel->SetRows(std::move(shown));
  // A reader at the end follows new rows; one who scrolled up stays where he was.
  if (atEnd) {
    FView->scrollToBottom();
  } else {
    scroll->setValue(kept);
  }
}

void TfraPreviewConsole::UpdateDroppedNote() {
  FLblDropped->setVisible(FDropped > 0);
  // Uses the singular form for exactly one dropped row. The label is hidden while the count is
  // zero.
  FLblDropped->setText(FDropped == 1 ? QStringLiteral("1 older row dropped")
                                     : QStringLiteral("%1 older rows dropped").arg(FDropped));
}

void TfraPreviewConsole::SetUnseenProblems(int aCount) {
  // OnUnseenProblemsChanged runs only when the count actually changes.
  if (FUnseenProblems != aCount) {
    FUnseenProblems = aCount;
    if (OnUnseenProblemsChanged) {
      OnUnseenProblemsChanged();
    }
  }
}

// Seeing the console counts as reading its problems, so the count is cleared after the base show.
void TfraPreviewConsole::showEvent(QShowEvent* aEvent) {
  QWidget::showEvent(aEvent);
  SetUnseenProblems(0);
}
