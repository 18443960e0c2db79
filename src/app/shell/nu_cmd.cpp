/*
 * Implements commands, their list, and the conversions between key presses, the command table's
 * shortcut notation and display text. A shortcut is one int, a Qt key code combined with the
 * Shift, Ctrl, Alt and keypad bits, 0 for none. ShortCutOf is the one place that builds it, so a
 * value from a key event and one from text compare equal. The list finds commands by linear scans
 * in insertion order and frees them only when it owns them.
 */
#include "shell/nu_cmd.h"

#include <QKeyCombination>
#include <QKeyEvent>
#include <QKeySequence>
#include <algorithm>

#include "core/commands/shortcut_text.h"

namespace {
// Any other modifier bit, such as Meta, is masked off, so it never makes a shortcut differ.
constexpr Qt::KeyboardModifiers kCommandModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier;
}

TNuCmd::TNuCmd(QString aCmdName, QString aCategory, QString aCaption, TAnonAction aAction,
               int aShortCut, QString aDisplayOnlyShortCut, bool aVisibleInMenu)
    : FCmdName(std::move(aCmdName)),
      FCategory(std::move(aCategory)),
      FCaption(std::move(aCaption)),
      FCaptionHighlightMatchingStr(FCaption.toHtmlEscaped()),
      FDisplayOnlyShortcut(std::move(aDisplayOnlyShortCut)),
      FOnExecute(std::move(aAction)),
      FShortcut(aShortCut),
      FVisibleInMenu(aVisibleInMenu) {}

QVariant TNuCmd::Execute() {
  return FOnExecute ? FOnExecute(*this) : QVariant();
}

QString TNuCmd::GetShortCutText() const {
  return FDisplayOnlyShortcut.isEmpty() ? ShortCutToText(FShortcut) : FDisplayOnlyShortcut;
}

TNuCmdList::~TNuCmdList() {
  Clear();
}

TNuCmd* TNuCmdList::Add(TNuCmd* aCmd) {
  FItems.push_back(aCmd);
  return aCmd;
}

void TNuCmdList::Clear() {
  // A non-owning list, such as a category or search view, only forgets its pointers; only the
  // owning list deletes the commands.
  if (FOwnsObjects) {
    for (TNuCmd* cmd : FItems) {
      delete cmd;
    }
  }
  FItems.clear();
}

TNuCmd* TNuCmdList::At(int aIdx) const {
  // The index is checked against both ends before the size_t cast, so -1 yields null and not a
  // huge index.
  return aIdx >= 0 && aIdx < Count() ? FItems[static_cast<std::size_t>(aIdx)] : nullptr;
}

TNuCmd* TNuCmdList::GetCmdByName(const QString& aCmdName) const {
  for (TNuCmd* cmd : FItems) {
    if (cmd->CmdName() == aCmdName) {
      return cmd;
    }
  }
  return nullptr;
}

TNuCmd* TNuCmdList::GetCmdByShortCut(int aShortCut) const {
  for (TNuCmd* cmd : FItems) {
    // The 0 check keeps a search for "no key" from matching the first command that has no
    // shortcut.
    if (aShortCut != 0 && cmd->ShortCut() == aShortCut) {
      return cmd;
    }
  }
  return nullptr;
}

QVariant TNuCmdList::ExecCmd(const QString& aCmdName) const {
  TNuCmd* cmd = GetCmdByName(aCmdName);
  return cmd ? cmd->Execute() : QVariant();
}

void TNuCmdList::SortAlphabetically() {
  std::stable_sort(FItems.begin(), FItems.end(), [](const TNuCmd* a, const TNuCmd* b) {
    return a->Caption().compare(b->Caption(), Qt::CaseInsensitive) < 0;
  });
}

int ShortCutOf(int aKey, Qt::KeyboardModifiers aShift) {
  // A press of a modifier alone yields 0, so holding Ctrl before pressing the letter runs no
  // command.
  if (aKey == 0 || aKey == Qt::Key_unknown || aKey == Qt::Key_Shift || aKey == Qt::Key_Control ||
      aKey == Qt::Key_Alt || aKey == Qt::Key_Meta || aKey == Qt::Key_AltGr) {
    return 0;
  }
  // Ctrl+Shift+S from a key event and the text "Ctrl+Shift+S" both end here with the same bits, so
  // they give the same int.
  return QKeyCombination(aShift & kCommandModifiers, static_cast<Qt::Key>(aKey)).toCombined();
}

int ShortCutOfKeyEvent(const QKeyEvent& aEvent) {
  return ShortCutOf(aEvent.key(), aEvent.modifiers());
}

int ShortCutFromText(const QString& aText) {
  const std::optional<tesselo::TShortcutKeys> keys = tesselo::ParseShortcut(aText.toStdString());
  if (!keys) {
    return 0;
  }
  int key = 0;
  // A one-character key such as "+" is taken as its character code; longer names such as "F5" go
  // through Qt's portable parser.
  if (keys->Key.size() == 1) {
    key = static_cast<unsigned char>(keys->Key[0]);  // Qt's codes of printable keys are ASCII
  } else {
    const QKeySequence sequence =
        QKeySequence::fromString(QString::fromStdString(keys->Key), QKeySequence::PortableText);
    // A name that Qt reads as several keys, or as none, is rejected with 0.
    if (sequence.count() != 1) {
      return 0;
    }
    key = sequence[0].key();
  }
  // The parser's flags map one by one onto Qt's bits; ShortCutOf then masks and combines them with
  // the key.
  Qt::KeyboardModifiers shift;
  shift.setFlag(Qt::ControlModifier, (keys->Modifiers & tesselo::TShortcutKeys::kCtrl) != 0);
  shift.setFlag(Qt::ShiftModifier, (keys->Modifiers & tesselo::TShortcutKeys::kShift) != 0);
  shift.setFlag(Qt::AltModifier, (keys->Modifiers & tesselo::TShortcutKeys::kAlt) != 0);
  shift.setFlag(Qt::KeypadModifier, (keys->Modifiers & tesselo::TShortcutKeys::kKeypad) != 0);
  return ShortCutOf(key, shift);
}

QString ShortCutToText(int aShortCut) {
  if (aShortCut == 0) {
    return {};
  }
  const QKeyCombination combination = QKeyCombination::fromCombined(aShortCut);
  const Qt::KeyboardModifiers shift = combination.keyboardModifiers();
  QString text;
  const auto add = [&text](const QString& aPart) {
    text += text.isEmpty() ? aPart : QStringLiteral(" + ") + aPart;
  };
  // Modifiers always come out in the order Ctrl, Shift, Alt, then the key.
  if (shift.testFlag(Qt::ControlModifier)) {
    add(QStringLiteral("Ctrl"));
  }
  if (shift.testFlag(Qt::ShiftModifier)) {
    add(QStringLiteral("Shift"));
  }
  if (shift.testFlag(Qt::AltModifier)) {
    add(QStringLiteral("Alt"));
  }
  // Only the key goes to QKeySequence, so Qt's own "Ctrl+" spelling never appears; Ctrl with
  // keypad plus gives "Ctrl + Num +".
  const QString key = QKeySequence(combination.key()).toString(QKeySequence::PortableText);
  add(shift.testFlag(Qt::KeypadModifier) ? QStringLiteral("Num ") + key : key);
  return text;
}
