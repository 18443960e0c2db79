#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWidget>
#include <vector>

#include "preview/process_message.h"
#include "shell/editor_interfaces.h"
#include "shell/global_msg_mgr.h"

// An HTML editor as the preview sees it: its text, its page copy and the node at its caret.
class TTestHtmlEditor final : public QObject, public ICodeEditor {
 public:
  TTestHtmlEditor(std::int64_t aId, QString aFileName, QString aText)
      : FId(aId), FFileName(std::move(aFileName)), FText(std::move(aText)) {}
  std::int64_t GetEditorId() const override { return FId; }
  QString GetFileName() const override { return FFileName; }
  QString GetEditorText() const override { return FText; }
  QString GetProcessedSourceCode() const override { return FText; }
  std::int64_t GetHtmlNodeIdAtCaret() const override { return NodeAtCaret; }
  void SetEditorText(const QString& aText) override { FText = aText; }

  std::int64_t NodeAtCaret = -1;

 private:
  std::int64_t FId;
  QString FFileName;
  QString FText;
};

// The main window's editor list, holding the test editors.
class TTestMainForm final : public QWidget, public IMainForm, public ICodeEditors {
 public:
  TTestMainForm() { new QVBoxLayout(this); }
  void OpenFileFromCommandLine(const QString&, bool) override {}
  ICodeEditor* GetCodeEditorById(std::int64_t aId) const override {
    for (auto* e : Editors) {
      if (e->GetEditorId() == aId) {
        return e;
      }
    }
    return nullptr;
  }
  ICodeEditor* GetCodeEditorByFileName(const QString& aFileName, bool) const override {
    for (auto* e : Editors) {
      if (e->GetFileName() == aFileName) {
        return e;
      }
    }
    return nullptr;
  }
  bool IsFileOpened(const QString& aFileName) const override {
    return GetCodeEditorByFileName(aFileName, false) != nullptr;
  }
  int GetCodeEditorCount() const override { return static_cast<int>(Editors.size()); }

  std::vector<ICodeEditor*> Editors;
};

// Every broadcast of the page's relayed messages, with their arguments.
class TMsgRecorder final : public IEventsObserver {
 public:
  struct TRecord {
    QString Name;
    TProcessMessage Message{QString(), {}};
  };
  TMsgRecorder() { TGlobalMsgMgr::Inst().SubscribeMessages(this); }
  ~TMsgRecorder() override { TGlobalMsgMgr::Inst().UnsubscribeMessages(this); }
  void ReceiveMsg(const QString& aMsgName, bool&, const TMsgValue& aValue,
                  const TMsgValue&) override {
    if (const auto* message = aValue.As<TProcessMessage>()) {
      Records.push_back({aMsgName, *message});
    }
  }
  const TRecord* Last(const QString& aName) const {
    for (auto it = Records.rbegin(); it != Records.rend(); ++it) {
      if (it->Name == aName) {
        return &*it;
      }
    }
    return nullptr;
  }
  int Count(const QString& aName) const {
    int n = 0;
    for (const auto& r : Records) {
      n += r.Name == aName ? 1 : 0;
    }
    return n;
  }
  std::vector<TRecord> Records;
};

// Runs a script in the page and waits for its value.
inline QVariant EvalJs(QWebEnginePage* aPage, const QString& aScript, quint32 aWorld = 0) {
  QVariant result;
  bool done = false;
  aPage->runJavaScript(aScript, aWorld, [&](const QVariant& aValue) {
    result = aValue;
    done = true;
  });
  for (int waited = 0; !done && waited < 20000; waited += 5) {
    QTest::qWait(5);
  }
  return result;
}

inline void WriteFile(const QString& aPath, const QByteArray& aData) {
  QDir().mkpath(QFileInfo(aPath).absolutePath());
  QFile file(aPath);
  if (file.open(QIODevice::WriteOnly)) {
    file.write(aData);
  }
}
