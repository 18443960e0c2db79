#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWidget>
#include <vector>

#include "editors/css_editor.h"
#include "editors/editor_frame.h"
#include "mainform/file_page_info.h"
#include "shell/editor_interfaces.h"
#include "shell/msg_hub.h"
#include "support/editors_double.h"
#include "support/page_js.h"

// An editor feeding the preview: a real editor frame whose text is the page copy, with its id and
// the node at its caret set by the test.
struct TTestPageHolder {
  TFilePageInfo Page;
};
class TTestHtmlEditor final : private TTestPageHolder, public TfraBaseEditor {
 public:
  TTestHtmlEditor(std::int64_t aId, const QString& aFileName, const QString& aText)
      : TfraBaseEditor(aFileName, &Page), FId(aId) {
    TfraBaseEditor::SetEditorText(aText, true);
  }
  std::int64_t GetEditorId() const override { return FId; }
  std::int64_t GetHtmlNodeIdAtCaret() const override { return NodeAtCaret; }
  void SetEditorText(const QString& aText) { TfraBaseEditor::SetEditorText(aText, false); }
  using TfraBaseEditor::SetEditorText;

  std::int64_t NodeAtCaret = -1;

 private:
  std::int64_t FId;
};

// A style sheet editor as the main window makes one, on a page of its own.
struct TCssEditorOnPage {
  explicit TCssEditorOnPage(const QString& aFileName) : Editor(aFileName, &Page) {}
  TFilePageInfo Page;
  TfraCssEditor Editor;
};

// The main window's editor list, holding the test editors.
class TTestMainForm final : public TEditorsDouble {
 public:
  TTestMainForm() { new QVBoxLayout(this); }
};

// What the preview relays from its page, with the signals' arguments.
struct TPageSignals {
  QSignalSpy Inspect{&TMsgHub::Inst(), &TMsgHub::webPreviewInspectHtmlNode};
  QSignalSpy Locate{&TMsgHub::Inst(), &TMsgHub::webPreviewLocateHtmlSourceCode};
  QSignalSpy ClickedLink{&TMsgHub::Inst(), &TMsgHub::webPreviewUserClickedLink};
};

inline void WriteFile(const QString& aPath, const QByteArray& aData) {
  QDir().mkpath(QFileInfo(aPath).absolutePath());
  QFile file(aPath);
  if (file.open(QIODevice::WriteOnly)) {
    file.write(aData);
  }
}
