/*
 * Builds the program's command list from the command table, groups it into per-category lists, and
 * serves it to the searchable menu through IMenuDataProvider. It also decides the application-wide
 * shortcuts: ShortcutCommandFor applies the window and focus rules, and both WouldDispatchShortcut
 * and DispatchShortcut go through it, so the check and the action always agree. Searches run on
 * the thread pool over copies of the captions and of the recent indices. A generation counter lets
 * SwapInSearchResults on the main thread accept only the newest answer, which rewrites every
 * command's highlighted caption and the shared results list. The constructor records the instance
 * in gInstance and registers the list with TsApp, and the destructor undoes both.
 */
#include "commands/app_main_menu_data.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QThreadPool>
#include <stdexcept>
#include <string>

#include "commands/app_commands.h"
#include "core/commands/command_table.h"
#include "core/commands/menu_search.h"
#include "shell/editor_interfaces.h"
#include "shell/exception_report.h"
#include "shell/ts_app.h"

// The pseudo category of the search results; ListOf maps it to FSearchResults and not to
// FCatInfos.
const QString TdmAppMainMenuDataProvider::kSearchCatName = QStringLiteral("{{Search}}");

namespace {

TdmAppMainMenuDataProvider* gInstance = nullptr;

// A string_view need not end in a null, so its size is passed explicitly.
QString FromView(std::string_view aText) {
  return QString::fromUtf8(aText.data(), static_cast<qsizetype>(aText.size()));
}

// Keys that text boxes, lists and web pages use for themselves: no Ctrl or Alt, and not a
// function key.
bool IsPlainTypingKey(int aShortCut) {
  // Example: Ctrl+K and F5 give false, while Home and Shift+End give true, because Shift does not
  // count as a command modifier.
  const QKeyCombination combination = QKeyCombination::fromCombined(aShortCut);
  const bool withCommandModifier =
      combination.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier);
  const bool functionKey = combination.key() >= Qt::Key_F1 && combination.key() <= Qt::Key_F35;
  return !withCommandModifier && !functionKey;
}

// Checked by class name through Qt's meta-object, so subclasses match too.
bool IsCodeEditorControl(const QWidget* aWidget) {
  return aWidget && aWidget->inherits("QsciScintillaBase");
}

// A combo box counts only while it is editable.
bool IsTextField(const QWidget* aWidget) {
  if (const auto* combo = qobject_cast<const QComboBox*>(aWidget)) {
    return combo->isEditable();
  }
  return qobject_cast<const QLineEdit*>(aWidget) || qobject_cast<const QTextEdit*>(aWidget) ||
         qobject_cast<const QPlainTextEdit*>(aWidget) ||
         qobject_cast<const QAbstractSpinBox*>(aWidget);
}

// Whether the text field uses the key itself, asked as Qt asks it before running a shortcut:
// the field answers for its own bindings (the platform's: Ctrl+K and Ctrl+U under X11) and for
// typing. The question goes to the field directly, past the application's event filters.
bool TextFieldTakesKey(QWidget* aField, const QKeyEvent& aEvent) {
  // The probe copies every field of the real key. A new event starts out accepted, so it is set to
  // ignored first; after that, isAccepted is true only if the field claimed the key.
  QKeyEvent probe(QEvent::ShortcutOverride, aEvent.key(), aEvent.modifiers(),
                  aEvent.nativeScanCode(), aEvent.nativeVirtualKey(), aEvent.nativeModifiers(),
                  aEvent.text(), aEvent.isAutoRepeat(), aEvent.count());
  probe.ignore();
  static_cast<QObject*>(aField)->event(&probe);
  return probe.isAccepted();
}

}  // namespace

// gInstance and the TsApp registration are set only after BuildCmdList returns. If building
// throws, Inst stays null and no list is registered.
TdmAppMainMenuDataProvider::TdmAppMainMenuDataProvider(QObject* aParent)
    : QObject(aParent), FCmdList(std::make_unique<TNuCmdList>()) {
  setObjectName(QStringLiteral("dmAppMainMenuDataProvider"));
  // Seventy-odd small objects take microseconds; they are made here on the main thread, so the
  // lists are complete before any key or the menu can use them.
  BuildCmdList();
  gInstance = this;
  TsApp().SetCmdList(FCmdList.get());
}

TdmAppMainMenuDataProvider::~TdmAppMainMenuDataProvider() {
  // Each one is cleared only if it still points at this object, so a registration made later is
  // not wiped.
  if (TsApp().GetCmdList() == FCmdList.get()) {
    TsApp().SetCmdList(nullptr);
  }
  if (gInstance == this) {
    gInstance = nullptr;
  }
}

TdmAppMainMenuDataProvider* TdmAppMainMenuDataProvider::Inst() {
  return gInstance;
}

// Throws logic_error when a table entry has no action or has a shortcut that does not parse, so
// the table and AppCommandAction must agree. An empty shortcut becomes 0, meaning none. The
// category lists are filled after sorting, so each one is in caption order and holds the same
// command pointers as FCmdList. FCatNames collects each category once, when it is first seen, and
// is then sorted case-insensitively.
void TdmAppMainMenuDataProvider::BuildCmdList() {
  for (const tesselo::TCmdEntry& entry : tesselo::AppCommandTable()) {
    const QString name = FromView(entry.Name);
    TAnonAction action = AppCommandAction(name);
    if (!action) {
      throw std::logic_error("TdmAppMainMenuDataProvider: no action for command " +
                             std::string(entry.Name));
    }
    const int shortCut = entry.Shortcut.empty() ? 0 : ShortCutFromText(FromView(entry.Shortcut));
    if (!entry.Shortcut.empty() && shortCut == 0) {
      throw std::logic_error("TdmAppMainMenuDataProvider: unreadable shortcut of " +
                             std::string(entry.Name));
    }
    TNuCmd* cmd = FCmdList->Add(new TNuCmd(name, FromView(entry.Category), FromView(entry.Caption),
                                           std::move(action), shortCut,
                                           FromView(entry.DisplayOnlyShortcut), true));
    if (entry.Target == tesselo::TCmdTarget::ctEditor) {
      FEditorCmds.insert(cmd);
    }
  }
  FCmdList->SortAlphabetically();
  for (int i = 0; i < FCmdList->Count(); ++i) {
    TNuCmd* cmd = FCmdList->At(i);
    auto& list = FCatInfos[cmd->Category()];
    if (!list) {
      list = std::make_unique<TNuCmdList>(false);
      FCatNames.append(cmd->Category());
    }
    list->Add(cmd);
  }
  std::sort(FCatNames.begin(), FCatNames.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
}

// Returns null for an unknown category, which the callers read as empty.
const TNuCmdList* TdmAppMainMenuDataProvider::ListOf(const QString& aCatName) const {
  if (aCatName == kSearchCatName) {
    return &FSearchResults;
  }
  const auto it = FCatInfos.find(aCatName);
  return it == FCatInfos.end() ? nullptr : it->second.get();
}

// QStringList::value gives an empty string for an index out of range.
QString TdmAppMainMenuDataProvider::GetCategoryName(int aCatIdx) const {
  return FCatNames.value(aCatIdx);
}

int TdmAppMainMenuDataProvider::GetMenuItemCount(const QString& aCatName) const {
  const TNuCmdList* list = ListOf(aCatName);
  return list ? list->Count() : 0;
}

int TdmAppMainMenuDataProvider::GetMenuItemCount(int aCatIdx) const {
  return aCatIdx >= 0 && aCatIdx < GetCategoryCount() ? GetMenuItemCount(FCatNames[aCatIdx]) : 0;
}

TNuCmd* TdmAppMainMenuDataProvider::GetMenuItem(const QString& aCatName, int aMenuIdx) const {
  const TNuCmdList* list = ListOf(aCatName);
  return list ? list->At(aMenuIdx) : nullptr;
}

QString TdmAppMainMenuDataProvider::GetMenuItemName(const QString& aCatName, int aMenuIdx) const {
  const TNuCmd* cmd = GetMenuItem(aCatName, aMenuIdx);
  return cmd ? cmd->Caption() : QString();
}

QString TdmAppMainMenuDataProvider::GetMenuShortcutText(const QString& aCatName,
                                                        int aMenuIdx) const {
  const TNuCmd* cmd = GetMenuItem(aCatName, aMenuIdx);
  return cmd ? cmd->GetShortCutText() : QString();
}

// The command moves to the front of the recent list, and any earlier entry for it is removed, so
// there are no duplicates. The list is capped at kRecentCmdCount, and the command is recorded
// before it runs. Example: with [A,B,C,D,E], running C gives [C,A,B,D,E], and then running F gives
// [F,C,A,B,D].
QVariant TdmAppMainMenuDataProvider::ExecMenuItem(const QString& aCatName, int aMenuIdx) {
  TNuCmd* cmd = GetMenuItem(aCatName, aMenuIdx);
  if (!cmd) {
    return {};
  }
  std::erase(FRecentCmds, cmd);
  FRecentCmds.insert(FRecentCmds.begin(), cmd);
  if (FRecentCmds.size() > kRecentCmdCount) {
    FRecentCmds.pop_back();
  }
  return cmd->Execute();
}

// Positions in the sorted FCmdList, the same order that CaptionsCopy uses, so the search can match
// them to captions.
std::vector<std::size_t> TdmAppMainMenuDataProvider::RecentIndices() const {
  std::vector<std::size_t> indices;
  for (const TNuCmd* recent : FRecentCmds) {
    for (int i = 0; i < FCmdList->Count(); ++i) {
      if (FCmdList->At(i) == recent) {
        indices.push_back(static_cast<std::size_t>(i));
      }
    }
  }
  return indices;
}

TNuCmd* TdmAppMainMenuDataProvider::GetMenuItemByShortcut(int aKey,
                                                          Qt::KeyboardModifiers aShift) const {
  return FCmdList->GetCmdByShortCut(ShortCutOf(aKey, aShift));
}

// The checks go in this order. Any modal window or pop-up blocks the key. The key must belong to
// the main window, found from the focus widget or else from the active window. A text field keeps
// any key it claims. An editor command needs the focus inside the active editor and not in a text
// field. A plain typing key runs its command only from the code editor control. Example: a command
// bound to Shift+End, with the focus in a tree view of the main window, gets null.
TNuCmd* TdmAppMainMenuDataProvider::ShortcutCommandFor(const QKeyEvent& aEvent,
                                                       QWidget* aFocusWidget) const {
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
    return nullptr;
  }
  TNuCmd* cmd = GetMenuItemByShortcut(aEvent.key(), aEvent.modifiers());
  if (!cmd) {
    return nullptr;
  }
  // The commands belong to the main window: a key typed in another window of the program is
  // that window's.
  const QWidget* mainWindow = TsApp().MainFormWindow();
  const QWidget* keyWindow = aFocusWidget ? aFocusWidget->window() : QApplication::activeWindow();
  if (!mainWindow || keyWindow != mainWindow) {
    return nullptr;
  }
  const bool textField = IsTextField(aFocusWidget);
  if (textField && TextFieldTakesKey(aFocusWidget, aEvent)) {
    return nullptr;
  }
  if (FEditorCmds.contains(cmd) && (textField || !IsInActiveEditor(aFocusWidget))) {
    return nullptr;
  }
  if (IsPlainTypingKey(cmd->ShortCut()) && !IsCodeEditorControl(aFocusWidget)) {
    return nullptr;
  }
  return cmd;
}

// The active editor is reached through dynamic_cast to QWidget; when there is no editor, or it is
// not a widget, the answer is false.
bool TdmAppMainMenuDataProvider::IsInActiveEditor(const QWidget* aWidget) {
  if (!aWidget || !TsApp().MainFormWindow()) {
    return false;
  }
  const auto* frame =
      dynamic_cast<const QWidget*>(TsApp().GetCodeEditorsMgr().GetActiveCodeEditor());
  return frame && (frame == aWidget || frame->isAncestorOf(aWidget));
}

bool TdmAppMainMenuDataProvider::WouldDispatchShortcut(const QKeyEvent& aEvent,
                                                       QWidget* aFocusWidget) const {
  return ShortcutCommandFor(aEvent, aFocusWidget) != nullptr;
}

// An exception from the command is reported and not passed on, and the key still counts as used:
// the method returns true.
bool TdmAppMainMenuDataProvider::DispatchShortcut(const QKeyEvent& aEvent, QWidget* aFocusWidget) {
  TNuCmd* cmd = ShortcutCommandFor(aEvent, aFocusWidget);
  if (!cmd) {
    return false;
  }
  try {
    cmd->Execute();
  } catch (...) {
    ReportUnhandledException(QStringLiteral("command ") + cmd->CmdName(), std::current_exception());
  }
  return true;
}

// Copied to UTF-8 std::string, so the worker thread never reads the commands' QStrings. Index i of
// the copy is index i of FCmdList.
std::vector<std::string> TdmAppMainMenuDataProvider::CaptionsCopy() const {
  std::vector<std::string> captions;
  captions.reserve(static_cast<std::size_t>(FCmdList->Count()));
  for (int i = 0; i < FCmdList->Count(); ++i) {
    captions.push_back(FCmdList->At(i)->Caption().toStdString());
  }
  return captions;
}

// Turns each hit's index into an int index into FCmdList, with its highlighted caption markup.
std::vector<TdmAppMainMenuDataProvider::TSearchHit> TdmAppMainMenuDataProvider::Search(
    const std::vector<std::string>& aCaptions, const std::string& aSearch,
    const std::vector<std::size_t>& aRecent) {
  std::vector<TSearchHit> hits;
  for (tesselo::TMenuSearchHit& hit : tesselo::SearchMenuCaptions(aCaptions, aSearch, aRecent)) {
    hits.push_back({static_cast<int>(hit.Index), QString::fromStdString(hit.Highlighted)});
  }
  return hits;
}

// The generation is raised before the worker starts, so any answer still pending is already stale.
// The answer is queued to the application object, so it runs on the main thread. If the provider
// is gone by then, the QPointer is null and the answer is dropped. Example: typing "a" and then
// "ab" quickly gives generations 1 and 2, and the answer for "a" is discarded when it arrives.
void TdmAppMainMenuDataProvider::SearchMenuItems(const QString& aStr,
                                                 TCallBackSearchDone aCallBack) {
  // The worker gets copies of the captions and answers with indices and markup; the results
  // list and the commands' highlighted captions are only written here on the main thread, when
  // the newest search's answer arrives.
  const quint64 generation = ++FSearchGeneration;
  QThreadPool::globalInstance()->start([self = QPointer<TdmAppMainMenuDataProvider>(this),
                                        captions = CaptionsCopy(), search = aStr.toStdString(),
                                        recent = RecentIndices(), generation,
                                        callBack = std::move(aCallBack)]() mutable {
    std::vector<TSearchHit> hits = Search(captions, search, recent);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
      return;
    }
    QMetaObject::invokeMethod(
        app,
        [self, generation, hits = std::move(hits), callBack = std::move(callBack)] {
          if (self) {
            self->SwapInSearchResults(generation, hits, callBack);
          }
        },
        Qt::QueuedConnection);
  });
}

// Raising the generation here also makes any background answer still in flight stale.
void TdmAppMainMenuDataProvider::SearchMenuItemsNow(const QString& aStr) {
  const quint64 generation = ++FSearchGeneration;
  SwapInSearchResults(generation, Search(CaptionsCopy(), aStr.toStdString(), RecentIndices()),
                      nullptr);
}

// Every command's highlight is first reset to its escaped plain caption, so commands that dropped
// out of the results keep no old bold. A hit whose index yields no command is skipped. The
// callback runs only for the answer that is accepted.
void TdmAppMainMenuDataProvider::SwapInSearchResults(quint64 aGeneration,
                                                     const std::vector<TSearchHit>& aHits,
                                                     const TCallBackSearchDone& aCallBack) {
  if (aGeneration != FSearchGeneration) {
    return;  // a newer search is on its way
  }
  for (int i = 0; i < FCmdList->Count(); ++i) {
    TNuCmd* cmd = FCmdList->At(i);
    cmd->SetCaptionHighlightMatchingStr(cmd->Caption().toHtmlEscaped());
  }
  FSearchResults.Clear();
  for (const TSearchHit& hit : aHits) {
    if (TNuCmd* cmd = FCmdList->At(hit.Index)) {
      cmd->SetCaptionHighlightMatchingStr(hit.Highlighted);
      FSearchResults.Add(cmd);
    }
  }
  if (aCallBack) {
    aCallBack(kSearchCatName);
  }
}
