#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;
class TNuCmd;

// What a command runs; the answer is the command's result (empty for most commands).
using TAnonAction = std::function<QVariant(TNuCmd& aCmd)>;

// One user-level command: a stable name other parts of the program run it by, where the menu
// lists it, and an optional key. Shortcuts are Qt key combinations (key plus the Shift, Ctrl,
// Alt and keypad bits); 0 means none.
class TNuCmd {
 public:
  TNuCmd(QString aCmdName, QString aCategory, QString aCaption, TAnonAction aAction, int aShortCut,
         QString aDisplayOnlyShortCut, bool aVisibleInMenu);

  // Runs the action; an empty value when there is none.
  QVariant Execute();
  // The display-only text when there is one, else the text of the shortcut, empty without one.
  QString GetShortCutText() const;

  const QString& CmdName() const { return FCmdName; }
  const QString& Category() const { return FCategory; }
  const QString& Caption() const { return FCaption; }
  // The caption as menu markup with the current search match in bold.
  const QString& CaptionHighlightMatchingStr() const { return FCaptionHighlightMatchingStr; }
  void SetCaptionHighlightMatchingStr(const QString& aValue) {
    FCaptionHighlightMatchingStr = aValue;
  }
  const QString& DisplayOnlyShortcut() const { return FDisplayOnlyShortcut; }
  int ShortCut() const { return FShortcut; }
  bool VisibleInMenu() const { return FVisibleInMenu; }

 private:
  const QString FCmdName;
  QString FCategory;
  QString FCaption;
  QString FCaptionHighlightMatchingStr;
  QString FDisplayOnlyShortcut;
  TAnonAction FOnExecute;
  int FShortcut;
  bool FVisibleInMenu;
};

// A list of commands; the full list owns them, category and search lists only point to them.
class TNuCmdList {
 public:
  explicit TNuCmdList(bool aOwnsObjects = true) : FOwnsObjects(aOwnsObjects) {}
  TNuCmdList(const TNuCmdList&) = delete;
  TNuCmdList& operator=(const TNuCmdList&) = delete;
  ~TNuCmdList();

  // An owning list takes ownership of aCmd.
  TNuCmd* Add(TNuCmd* aCmd);
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  // Null for an invalid index.
  TNuCmd* At(int aIdx) const;
  // The first command of that exact name, or null.
  TNuCmd* GetCmdByName(const QString& aCmdName) const;
  // The first command whose shortcut is aShortCut (never for 0), or null.
  TNuCmd* GetCmdByShortCut(int aShortCut) const;
  // Runs the named command; an empty value when there is none.
  QVariant ExecCmd(const QString& aCmdName) const;
  // By caption, ignoring letter case; equal captions keep their order.
  void SortAlphabetically();

 private:
  bool FOwnsObjects;
  std::vector<TNuCmd*> FItems;
};

// Shortcut values: the key of a key press with only the bits commands use.
int ShortCutOfKeyEvent(const QKeyEvent& aEvent);
int ShortCutOf(int aKey, Qt::KeyboardModifiers aShift);
// "Ctrl+S", "Shift+Alt+O", "Ctrl+Shift+Num +" (the command table's notation) to a shortcut
// value; 0 for an empty or unreadable text.
int ShortCutFromText(const QString& aText);
// "Ctrl + Shift + K", the style of the editor's own key texts; empty for 0.
QString ShortCutToText(int aShortCut);
