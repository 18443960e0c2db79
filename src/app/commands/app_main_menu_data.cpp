#include "commands/app_main_menu_data.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QThreadPool>
#include <stdexcept>
#include <string>

#include "commands/app_commands.h"
#include "core/commands/command_table.h"
#include "core/commands/menu_search.h"
#include "shell/exception_report.h"
#include "shell/ts_app.h"

const QString TdmAppMainMenuDataProvider::kSearchCatName = QStringLiteral("{{Search}}");

namespace {

TdmAppMainMenuDataProvider* gInstance = nullptr;

QString FromView(std::string_view aText) {
  return QString::fromUtf8(aText.data(), static_cast<qsizetype>(aText.size()));
}

// Keys that text boxes, lists and web pages use for themselves: no Ctrl or Alt, and not a
// function key.
bool IsPlainTypingKey(int aShortCut) {
  const QKeyCombination combination = QKeyCombination::fromCombined(aShortCut);
  const bool withCommandModifier =
      combination.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier);
  const bool functionKey = combination.key() >= Qt::Key_F1 && combination.key() <= Qt::Key_F35;
  return !withCommandModifier && !functionKey;
}

bool IsCodeEditorControl(const QWidget* aWidget) {
  return aWidget && aWidget->inherits("QsciScintillaBase");
}

}  // namespace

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
    FCmdList->Add(new TNuCmd(name, FromView(entry.Category), FromView(entry.Caption),
                             std::move(action), shortCut, FromView(entry.DisplayOnlyShortcut),
                             true));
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

const TNuCmdList* TdmAppMainMenuDataProvider::ListOf(const QString& aCatName) const {
  if (aCatName == kSearchCatName) {
    return &FSearchResults;
  }
  const auto it = FCatInfos.find(aCatName);
  return it == FCatInfos.end() ? nullptr : it->second.get();
}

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

QVariant TdmAppMainMenuDataProvider::ExecMenuItem(const QString& aCatName, int aMenuIdx) {
  TNuCmd* cmd = GetMenuItem(aCatName, aMenuIdx);
  return cmd ? cmd->Execute() : QVariant();
}

TNuCmd* TdmAppMainMenuDataProvider::GetMenuItemByShortcut(int aKey,
                                                          Qt::KeyboardModifiers aShift) const {
  return FCmdList->GetCmdByShortCut(ShortCutOf(aKey, aShift));
}

TNuCmd* TdmAppMainMenuDataProvider::ShortcutCommandFor(const QKeyEvent& aEvent,
                                                       QWidget* aFocusWidget) const {
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
    return nullptr;
  }
  TNuCmd* cmd = GetMenuItemByShortcut(aEvent.key(), aEvent.modifiers());
  if (cmd && IsPlainTypingKey(cmd->ShortCut()) && !IsCodeEditorControl(aFocusWidget)) {
    return nullptr;
  }
  return cmd;
}

bool TdmAppMainMenuDataProvider::WouldDispatchShortcut(const QKeyEvent& aEvent,
                                                       QWidget* aFocusWidget) const {
  return ShortcutCommandFor(aEvent, aFocusWidget) != nullptr;
}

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

void TdmAppMainMenuDataProvider::SearchMenuItems(const QString& aStr,
                                                 TCallBackSearchDone aCallBack) {
  // The worker gets copies of the captions and answers with indices and markup; the results
  // list and the commands' highlighted captions are only written here on the main thread, when
  // the newest search's answer arrives.
  const quint64 generation = ++FSearchGeneration;
  std::vector<std::string> captions;
  captions.reserve(static_cast<std::size_t>(FCmdList->Count()));
  for (int i = 0; i < FCmdList->Count(); ++i) {
    captions.push_back(FCmdList->At(i)->Caption().toStdString());
  }
  QThreadPool::globalInstance()->start([self = QPointer<TdmAppMainMenuDataProvider>(this),
                                        captions = std::move(captions), search = aStr.toStdString(),
                                        generation, callBack = std::move(aCallBack)]() mutable {
    std::vector<TSearchHit> hits;
    for (tesselo::TMenuSearchHit& hit : tesselo::SearchMenuCaptions(captions, search)) {
      hits.push_back({static_cast<int>(hit.Index), QString::fromStdString(hit.Highlighted)});
    }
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
