#pragma once

#include <QTimer>
#include <any>
#include <memory>

#include "editors/editor_frame.h"
#include "shell/css_info_item.h"

namespace tesselo {
class THclCSSTokenList;
class TNuCssRuleList;
}  // namespace tesselo

// The style-sheet editor: its parse lists the rules (sorted by selector) in the navigation tree,
// which follows the caret; the preview is told 50 ms after the last keystroke so it can swap the
// sheet; typing "{" outside any block opens an indented one.
class TfraCssEditor : public TfraBaseEditor, public ICssCodeEditor {
  Q_OBJECT
 public:
  // Message 3 of the parse task: the completion tokens of the text, made before the rules so
  // the completion list need not wait for them.
  static constexpr int kMsgCssTokens = 3;

  // Milliseconds between the last edit and the notice to the preview. None: the edits of one
  // pass of the event loop (a replacement is a deletion and an insertion) give one notice, and
  // the preview itself folds the notices that come while the page is busy with the last one.
  static constexpr int kNotifyWebPreviewMs = 0;

  TfraCssEditor(const QString& aFileName, TFilePageInfo* aPageId, QWidget* aParent = nullptr);

  static bool IsFileSupported(const QString& aFileName);
  static QString GetSupportedFiles(const QString& aSeparator);

  const tesselo::TNuCssRuleList* CssRules() const;
  // The completion tokens of the last parse; null before the first.
  const std::shared_ptr<const tesselo::THclCSSTokenList>& CssTokens() const { return FCssTokens; }
  QTimer* NotifyWebPreviewTimer() const { return FTimerNotifyWebPrv; }

  // ICssCodeEditor
  bool ContainsStyle(const QString& aSelector, const QString& aAttrName, const QString& aAttrValue,
                     const QString& aMedia) const override;
  bool ShowCssInfoItem(const TCSSInfoItem& aItem) override;

  bool LocateTokenInCodeEditor(const tesselo::TNuToken* aToken, bool aCenterLine) override;
  bool GetCodeCompleteContextAtCursor(tesselo::TCodeCompContext& aToken) const override;
  bool IsCompletionDataCurrent() const override;

 protected:
  QString BeautifierFunctionName() const override { return QStringLiteral("css_beautify"); }
  void SetupFolding() override;
  void SetupColors() override;
  TParseTask::TBody CreateParseTaskBody(const QByteArray& aText) override;
  void HandleParseTaskMessage(int aMsgId, const std::any& aPayload) override;
  void ClearParseResults() override;
  void CharAdded(int aChar) override;
  void AfterTextEdited() override;
  void SelectTreeItemOfCaret() override;
  QString NavCaption(int aCount) const override;

 private:
  void NotifyWebPreview();
  void OpenBlockAfterBrace();
  bool SelectCssInfoItem(const TCSSInfoItem& aItem);

  QTimer* FTimerNotifyWebPrv;
  std::shared_ptr<const tesselo::THclCSSTokenList> FCssTokens;
  std::uint64_t FCssTokensGeneration = 0;
  std::unique_ptr<TCSSInfoItem> FLastClickedCssInfo;  // a click waiting for the first parse  // the
                                                      // edit count of the text the tokens describe
};
