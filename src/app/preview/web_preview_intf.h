#pragma once

#include <QString>
#include <cstdint>

#include "shell/editor_interfaces.h"

class QWidget;
class ICodeEditor;

// What the rest of the program asks of a page's live preview.
class IWebPreview : public virtual IInterface {
 public:
  // Adds a window (by its handle) that hears when a CSS property is clicked in the styles pane.
  virtual void AddWebPreviewMsgSubscriber(int aWndHandle) = 0;
  virtual QWidget* GetParentControl() const = 0;
  // The URL (or local file name) under which the page is shown; empty until known.
  virtual QString GetURL() const = 0;
  // True for a local file, a file URL or anything that is no URL; false for a web page.
  virtual bool IsPreviewingLocalPage() const = 0;
  // The process-unique id page scripts address this preview by.
  virtual int GetWindowHandle() const = 0;
  virtual void LoadFromUrl(const QString& aUrl, bool aEnterInspectMode) = 0;
  virtual bool QueryCloseWindow() = 0;
  virtual void SetInspectOn(bool aValue) = 0;
  virtual bool GetInspectOn() const = 0;
  // Called before the preview is taken down: it stops reacting and loading.
  virtual void AboutToCloseWebPreview() = 0;
  virtual ICodeEditor* GetSourceHtmlCodeEditor() const = 0;
  virtual void FocusLinkedFileList() = 0;
  virtual void ToggleInspectMode() = 0;
  virtual std::int64_t GetSelectedHtmlNodeId() const = 0;
  virtual void ReloadWebPage() = 0;
  virtual void ToggleHtmlNodePropsPane(bool aEnsureAppliedStylesVisible) = 0;
  // Shows or hides the console pane under the page.
  virtual void ToggleConsole() = 0;
  virtual void ToggleWebPreviewMaximizedMode() = 0;
  virtual void ZoomDefault() = 0;
  // Zoom levels are steps of 20 %: level 1 is 120 %, level -1 is about 83 %.
  virtual void ZoomInBy(double aInc) = 0;
};
