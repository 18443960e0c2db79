/*
 * Shows a folder path as a row of clickable crumbs, or as an edit box, stacked in one layout so
 * only one is visible at a time. SetPath stores the path and rebuilds the crumbs without emitting
 * anything; crumb clicks and Enter in the box emit pathChanged for the owner to act on. A press on
 * the bar's own area opens the box, and Escape, Tab or losing focus switches back to the crumbs.
 * The text colour is recomputed after every change of hover, focus, mode or crumbs.
 */
#include "files/folder_path_bar.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>
#include <QToolButton>

namespace {

constexpr char kComputer[] = "Computer";

}  // namespace

TFolderPathBar::TFolderPathBar(QWidget* aParent) : QWidget(aParent) {
  setObjectName(QStringLiteral("PathBar"));
  setAttribute(Qt::WA_StyledBackground);
  setFixedHeight(28);
  setCursor(Qt::IBeamCursor);
  setStyleSheet(QStringLiteral(
      "#PathBar { background: white; border: 1px solid #C8CDD4; border-radius: 3px; }"
      "#PathBar QToolButton { border: none; padding: 2px 4px; }"
      "#PathBar QToolButton:hover { background: #E5F1FB; }"
      "#PathBar QLineEdit { border: none; background: white; }"));
  FStack = new QStackedLayout(this);
  FStack->setContentsMargins(2, 0, 2, 0);
  FCrumbs = new QWidget(this);
  FCrumbLayout = new QHBoxLayout(FCrumbs);
  FCrumbLayout->setContentsMargins(2, 0, 2, 0);
  FCrumbLayout->setSpacing(0);
  FEdit = new QLineEdit(this);
  // The filter lets the bar see Escape, Tab and focus changes of the box before the box handles
  // them.
  FEdit->installEventFilter(this);
  FStack->addWidget(FCrumbs);
  FStack->addWidget(FEdit);
  connect(FEdit, &QLineEdit::returnPressed, this, [this] {
    // The text is read before switching back so the typed path, not the stored one, is announced.
    const QString typed = FEdit->text().trimmed();
    StopEditing();
    Q_EMIT pathChanged(typed);
  });
  RebuildCrumbs();
}

void TFolderPathBar::SetPath(const QString& aPath) {
  FPath = aPath;
  FEdit->setText(QDir::toNativeSeparators(aPath));
  RebuildCrumbs();
}

void TFolderPathBar::StartEditing() {
  FEdit->setText(QDir::toNativeSeparators(FPath));
  FStack->setCurrentWidget(FEdit);
  FEdit->setFocus(Qt::ShortcutFocusReason);
  FEdit->selectAll();
  UpdateTextColour();
}

bool TFolderPathBar::IsEditing() const {
  return FStack->currentWidget() == FEdit;
}

void TFolderPathBar::StopEditing() {
  FStack->setCurrentWidget(FCrumbs);
  UpdateTextColour();
}

void TFolderPathBar::RebuildCrumbs() {
  // Old crumbs and separators are deleted along with their layout items; the layout only holds
  // them.
  while (QLayoutItem* item = FCrumbLayout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // The computer first, then every folder from the root down to the current one.
  QStringList targets{QString()};
  QStringList captions{QLatin1String(kComputer)};
  if (!FPath.isEmpty()) {
    QString cleaned = QDir::cleanPath(FPath);
    QStringList parts = cleaned.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString walked = cleaned.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    if (walked == QLatin1String("/")) {
      targets << walked;
      captions << QStringLiteral("/");
    }
    for (const QString& part : parts) {
      // A separator is added only between parts, so a leading "/" is not doubled and a drive such
      // as "C:" starts without one.
      if (!walked.isEmpty() && !walked.endsWith(QLatin1Char('/'))) {
        walked += QLatin1Char('/');
      }
      walked += part;
      targets << walked;
      captions << part;
    }
  }
  for (int i = 0; i < targets.size(); ++i) {
    if (i > 0) {
      // Separators come before every crumb but the first, so the Computer crumb stands alone at
      // the left.
      auto* separator = new QLabel(QStringLiteral("\u203A"), FCrumbs);
      separator->setObjectName(QStringLiteral("crumbSeparator"));
      FCrumbLayout->addWidget(separator);
    }
    auto* crumb = new QToolButton(FCrumbs);
    crumb->setText(captions[i]);
    crumb->setCursor(Qt::PointingHandCursor);
    // Crumbs never take focus, so clicking one does not pull focus out of the list or the edit
    // box.
    crumb->setFocusPolicy(Qt::NoFocus);
    crumb->setAutoRaise(true);
    const QString target = targets[i];
    // Each button captures its own target by value, so it still emits the right path after FPath
    // changes.
    connect(crumb, &QToolButton::clicked, this, [this, target] { Q_EMIT pathChanged(target); });
    FCrumbLayout->addWidget(crumb);
  }
  // The stretch keeps the crumbs packed at the left and leaves empty space that a click turns into
  // the edit box.
  FCrumbLayout->addStretch(1);
  // New crumbs start with the default palette, so the colour has to be applied again.
  UpdateTextColour();
}

void TFolderPathBar::UpdateTextColour() {
  // Example: not hovered and the box unfocused gives grey 0x808080; either one gives the palette's
  // window-text colour.
  const bool active = FHovered || FEdit->hasFocus();
  const QColor colour = active ? palette().color(QPalette::WindowText) : QColor(0x80, 0x80, 0x80);
  for (QWidget* child : FCrumbs->findChildren<QWidget*>()) {
    QPalette p = child->palette();
    p.setColor(QPalette::ButtonText, colour);
    p.setColor(QPalette::WindowText, colour);
    child->setPalette(p);
  }
  QPalette p = FEdit->palette();
  p.setColor(QPalette::Text, colour);
  FEdit->setPalette(p);
}

void TFolderPathBar::mousePressEvent(QMouseEvent* aEvent) {
  // Presses on crumb buttons are taken by the buttons, so this runs for clicks on the remaining
  // area.
  StartEditing();
  QWidget::mousePressEvent(aEvent);
}

void TFolderPathBar::enterEvent(QEnterEvent* aEvent) {
  FHovered = true;
  UpdateTextColour();
  QWidget::enterEvent(aEvent);
}

void TFolderPathBar::leaveEvent(QEvent* aEvent) {
  FHovered = false;
  UpdateTextColour();
  QWidget::leaveEvent(aEvent);
}

bool TFolderPathBar::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched == FEdit) {
    if (aEvent->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(aEvent);
      // Escape drops the typed text: the next StartEditing refills the box from FPath.
      if (key->key() == Qt::Key_Escape) {
        StopEditing();
        Q_EMIT tabPressed();
        return true;
      }
      if (key->key() == Qt::Key_Tab) {
        StopEditing();
        Q_EMIT tabPressed();
        return true;
      }
    } else if (aEvent->type() == QEvent::FocusOut) {
      // Leaving the box without Enter also discards the typed text, just as Escape does, but emits
      // nothing.
      StopEditing();
    } else if (aEvent->type() == QEvent::FocusIn) {
      UpdateTextColour();
    }
  }
  return QWidget::eventFilter(aWatched, aEvent);
}
