#pragma once

#include "editors/editor_frame.h"

// The JavaScript editor. Its navigation tree lists the objects and functions of the script, from
// an outline the script environment makes (it runs a real JavaScript parser); the tree follows
// the caret to the innermost declaration around it. Scripts get no preview of their own.
class TfraJavaScriptEditor : public TfraBaseEditor {
  Q_OBJECT
 public:
  TfraJavaScriptEditor(const QString& aFileName, TFilePageInfo* aPageId,
                       QWidget* aParent = nullptr);

  static bool IsFileSupported(const QString& aFileName);
  static QString GetSupportedFiles(const QString& aSeparator);

  // Scripts this long or longer get no outline.
  static constexpr int kMaxOutlineBytes = 2 * 1024 * 1024;

  bool SupportsWebPreview() const override { return false; }
  bool LocateTokenInCodeEditor(const tesselo::TNuToken* aToken, bool aCenterLine) override;

  // The script environment's answer to the outline request: the JSON it made of aSource (the
  // text it was asked about; the editor's current text when not given). Starts the parse that
  // turns it into the tree; an empty answer keeps the tree as it is.
  void OutlineJsonArrived(const QString& aAstInJson, const QString& aSource = QString());

 protected:
  QString BeautifierFunctionName() const override { return QStringLiteral("js_beautify"); }
  // Asks the script environment for the outline first; its answer starts the parse.
  void StartIdleParse() override;
  void SetupFolding() override;
  void SetupColors() override;
  TParseTask::TBody CreateParseTaskBody(const QByteArray& aText) override;
  void HandleParseTaskMessage(int aMsgId, const std::any& aPayload) override;
  void SelectTreeItemOfCaret() override;
  QString NavCaption(int aCount) const override;

 private:
  // The last outline from the script environment, parsed once by the next parse task.
  QString FAstInJson;
  // The text that outline was made of: its positions count UTF-16 units of it.
  QString FAstSource;
};
