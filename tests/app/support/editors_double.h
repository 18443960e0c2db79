/*
 * Keeps editors in the public Editors vector, which a test fills directly, and remembers the last
 * one passed to ActivateCodeEditor in Activated. Every lookup is a linear scan of that vector. The
 * content, open-file and name-or-URL lookups are all built on GetCodeEditorByFileName, while
 * creating or opening a file returns null. The IMainForm operations do nothing or return fixed
 * answers, except BringUpCssRule, which reaches the test through the OnBringUpCssRule callback.
 */
#pragma once

// A stand-in for the main window where a test needs editors without tabs: it answers the
// collection and window operations over a plain list of editor frames.
#include <QWidget>
#include <functional>
#include <vector>

#include "editors/editor_frame.h"
#include "mainform/file_page_info.h"
#include "shell/editor_interfaces.h"

class TEditorsDouble : public QWidget, public ICodeEditors, public IMainForm {
 public:
  // Raw pointers that this class never deletes; vector order decides which match is returned when
  // several fit.
  std::vector<ICodeEditor*> Editors;
  // Set only by ActivateCodeEditor and read by GetActiveCodeEditor; null until then, and not
  // cleared when an editor leaves Editors.
  ICodeEditor* Activated = nullptr;

  // ICodeEditors
  void ActivateCodeEditor(ICodeEditor* aCodeEditor, bool) override { Activated = aCodeEditor; }
  ICodeEditor* CreateNewFile(TNuLangType, const QString&, const QString&, const QString&,
                             const QString&, bool, bool) override {
    return nullptr;
  }
  ICodeEditor* GetActiveCodeEditor() const override { return Activated; }
  // Exact, case-sensitive comparison of file names; the bool argument is ignored and the first
  // match in vector order wins.
  ICodeEditor* GetCodeEditorByFileName(const QString& aFileName, bool) const override {
    for (auto* e : Editors) {
      if (e->GetFileName() == aFileName) {
        return e;
      }
    }
    return nullptr;
  }
  ICodeEditor* GetCodeEditorByFileNameOrUrl(const QString& aName) const override {
    return GetCodeEditorByFileName(aName, false);
  }
  QString GetEditorContentByRemoteUrl(const QString&) const override { return {}; }
  QString GetEditorContentByFileName(const QString& aFileName) const override {
    const ICodeEditor* e = GetCodeEditorByFileName(aFileName, false);
    return e ? e->GetEditorText() : QString();
  }
  // True exactly when the lookup returns a non-null editor.
  bool IsFileOpened(const QString& aFileName) const override {
    return GetCodeEditorByFileName(aFileName, false);
  }
  ICodeEditor* OpenFile(const QString&, bool, bool, IWebPreview*) override { return nullptr; }
  QList<ICodeEditor*> GetAllCodeEditors() const override {
    return {Editors.begin(), Editors.end()};
  }
  ICodeEditor* GetCodeEditorById(std::int64_t aId) const override {
    for (auto* e : Editors) {
      if (e->GetEditorId() == aId) {
        return e;
      }
    }
    return nullptr;
  }
  ICodeEditor* GetCodeEditorByRemoteUrl(const QString& aUrl) const override {
    for (ICodeEditor* e : Editors) {
      // A blank or whitespace-only URL matches nothing, so editors without a remote URL are not
      // found by an empty query; otherwise the comparison ignores case.
      if (!aUrl.trimmed().isEmpty() && e->GetRemoteUrl().compare(aUrl, Qt::CaseInsensitive) == 0) {
        return e;
      }
    }
    return nullptr;
  }
  int GetCodeEditorCount() const override { return static_cast<int>(Editors.size()); }
  QList<ICssCodeEditor*> GetAllCssCodeEditors() const override { return {}; }

  // IMainForm
  void AddNewStartPageTab() override {}
  void CloseActiveTab() override {}
  void CopyActiveFileFullPathToClipboard() override {}
  void EnsureWebPreviewVisibleForCodeEditor(ICodeEditor*) override {}
  void EvenTwoPartsOfTheWindow() override {}
  IWebPreview* GetActiveWebPreview() const override { return nullptr; }
  // The same answer for any page: normal split, with the preview on the right below.
  TPageSplitterState GetSplitStateBetweenCodeEditorAndPreview(const TFilePageInfo*) const override {
    return TPageSplitterState::pssNormal;
  }
  TTabContentLayout GetTabContentLayout() const override {
    return TTabContentLayout::tclPreviewRight;
  }
  void SetSplitStateBetweenCodeEditorAndPreview(TFilePageInfo*, TPageSplitterState) override {}
  void HandleDrop(const QMimeData&) override {}
  void MoveSplitterBy(int) override {}
  void MaximizeOrRestoreWebPreview(int) override {}
  bool OpenUrlInNewWebPreviewTab(const QString&, bool) override { return false; }
  void ShowActiveFileInWindowsExplorer() override {}
  void ToggleReopenTabsAtStart() override {}
  void OpenFileFromCommandLine(const QString&, bool) override {}
  ICodeEditor* OpenLinkedFileInEditor(const QString&, const QString&) override { return nullptr; }
  void ToggleWebPreviewInspectMode() override {}
  void ShowOpenFileWindow() override {}
  void ShowRecentFilesWindow() override {}
  void ShowActiveFileInBuiltinFileBrowser() override {}
  void ShowShellContextMenuForActiveFile() override {}
  void SetTabContentLayout(TTabContentLayout) override {}
  void BringUpCssRule(const TCSSInfoItem& aItem, IWebPreview*) override {
    if (OnBringUpCssRule) {
      OnBringUpCssRule(aItem);
    }
  }
  // Empty by default, and then BringUpCssRule does nothing; the preview argument is not passed on.
  std::function<void(const TCSSInfoItem&)> OnBringUpCssRule;
};
