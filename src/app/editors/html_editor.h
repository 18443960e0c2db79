#pragma once

#include <QRect>
#include <QString>
#include <cstdint>
#include <vector>

#include "editors/editor_frame.h"
#include "editors/typing_aid_tail.h"

class TPathBar;
namespace tesselo {
class TNuHtmlNode;
class TNuHtmlNodeList;
}  // namespace tesselo

// The editor of HTML and PHP pages. Its background parse produces the node list behind the path
// bar and the id-marked page copy the preview loads; it tells the preview which element the
// caret is in and selects the source of an element clicked in the preview. Typing "</" closes
// the open element and "=" in a start tag adds the quotes.
class TfraHtmlEditor : public TfraBaseEditor, public IHtmlCodeEditor {
  Q_OBJECT
 public:
  TfraHtmlEditor(const QString& aFileName, TFilePageInfo* aPageId, QWidget* aParent = nullptr);
  ~TfraHtmlEditor() override;

  static bool IsFileSupported(const QString& aFileName);
  static QString GetSupportedFiles(const QString& aSeparator);

  TNuLangType GetLangType() const override { return TNuLangType::ltHtml; }
  TPathBar* DomNav() const { return FDomNav; }
  // The node list of the last parse, or null.
  const tesselo::TNuHtmlNodeList* HtmlNodes() const;
  // The process-wide UID of the element last announced to or picked in the preview; -1 at first.
  std::int64_t UserSelectedNodeUIDInPreview() const { return FUserSelectedNodeUIDInPreview; }
  // The caret's element and its ancestors, outermost first, as the path bar shows them.
  const std::vector<tesselo::TNuHtmlNode*>& CurrNodeHierarchy() const { return FCurrNodeHierarchy; }
  tesselo::TNuHtmlNode* FindNodeByUid(std::int64_t aUid) const;
  tesselo::TNuHtmlNode* GetTokenAtCaret() const;

  // Shows the node in the editor: the caret inside one of its text pieces when
  // aCharIdxOfInnerTextElem is not negative, else its start tag selected (or the caret before
  // it for an element without end tag). With aAnimatedShowCaretPos this editor's tab is brought
  // forward and focused.
  void LocateHtmlTagInCodeEditor(const tesselo::TNuHtmlNode* aHtmlNode, bool aCenterVertically,
                                 bool aAnimatedShowCaretPos, int aInnerTextElemIdx,
                                 int aCharIdxOfInnerTextElem);
  // The pixel rectangle of the caret's block element for the code-block highlight; empty when
  // the caret is in no such element.
  QRect GetCodeBlockRect() const;
  // Updates the path bar now rather than at the next interface update.
  void UpdatePathBar();
  // Tells the preview about the caret's element when it changed.
  void AnnounceCurrentNode();

  // ICodeEditor
  bool IsReferencingFile(const QString& aFileName) const override;
  void ForceParseSourceCode() override;
  QString GetFileNameAtCaret() const override;

  // IHtmlCodeEditor
  void ConvertHtmlTagToText(int aCaretPos) override;
  tesselo::TNuHtmlNode* GetCurrentHtmlStartTag(const QString& aFileName) const override;
  tesselo::TNuHtmlNode* GetHtmlNodeAt(int aCaretPos) const override;
  tesselo::TNuHtmlNode* GetHtmlNodeAtCaret(const QString& aFileName) const override;
  void SetHtmlTagAttrValue(tesselo::TNuHtmlNode* aHtmlNode, const QString& aAttrName,
                           const QString& aAttrValue, bool aKeepSelection) override;
  bool ShowInsertLinkDialog() override;
  bool GetHtmlNodeTagLines(std::int64_t aNodeId, int& aFirstLine, int& aLastLine) const override;

 protected:
  QString BeautifierFunctionName() const override { return QStringLiteral("html_beautify"); }
  TfrmBaseFloatingToolbar* CreateFloatingToolbar() override;
  void OpenFileByName(const QString& aFileName) override;
  QRect CodeBlockRect() const override { return GetCodeBlockRect(); }
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
  void SetupFolding() override;
  void SetupColors() override;
  TParseTask::TBody CreateParseTaskBody(const QByteArray& aText) override;
  void HandleParseTaskMessage(int aMsgId, const std::any& aPayload) override;
  void ClearParseResults() override;
  void CharAdded(int aChar) override;
  void AfterUpdateUi(int aUpdated) override;
  bool HandleTypingAidKey(QKeyEvent* aKey) override;
  void AfterAcceptCodeComplete(const tesselo::TCodeCompItem& aCCItem,
                               const tesselo::TCodeCompContext& aCCContext) override;

 public:
  bool GetCodeCompleteContextAtCursor(tesselo::TCodeCompContext& aToken) const override;
  bool IsCompletionDataCurrent() const override { return IsParseCurrent(); }

 protected:
 private:
  // TMsgHub: an element clicked in a preview; another editor's text changed.
  void OnLocateHtmlSourceCode(qint64 aEditorId, qint64 aNodeId, int aTextIdx, int aCharIdx);
  void OnCodeEditorModified(ICodeEditor* aEditor, const QString& aFileName);
  tesselo::TNuHtmlNodeList* Nodes() const;
  // The relative path of aFileName from this page's folder, with "/" separators and no leading
  // "./"; empty when there is none.
  std::string RelativeHtmlPath(const QString& aFileName) const;
  // Whether the page includes (through PHP) the file at aRel, a path from RelativeHtmlPath.
  bool IncludesFile(const std::string& aRel) const;
  // Whether the editor text still holds the tag the parse saw at the node's place; a stale parse
  // must never rewrite text it no longer describes.
  bool NodeMatchesText(const tesselo::TNuHtmlNode* aNode) const;
  // After a parse replaced aPrevious: the element last announced gets its UID in the new list.
  void KeepSelectedNodeAcrossParse(const tesselo::TNuHtmlNodeList* aPrevious);
  void CloseElementAfterSlash();
  // Removes the end tag of aTag that a completion wrote, when it starts right at the caret and
  // is still as written; true when it went.
  bool RemoveAutoEndTagAtCaret(const std::string& aTag);
  // The hidden indicator that marks such an end tag.
  static constexpr int kAutoEndTagIndicator = 20;
  void QuoteAttributeValueAfterEqual();
  void LocateSourceFromPreview(std::int64_t aUid, int aInnerTextElemIdx, int aCharIdx);
  void PathBarItemClicked(int aIdx);
  void PathBarItemDoubleClicked(int aIdx);
  void ReplaceCharRange(int aStart, int aEnd, const QString& aText);
  // Tells the user once when the last parse left includes out of the page.
  void TellIncludeLimit();

  TPathBar* FDomNav;
  // What the "=" and "</" aids wrote after the caret, stepped over when typed by hand.
  TTypingAidTail FAidTail;
  std::vector<tesselo::TNuHtmlNode*> FCurrNodeHierarchy;
  std::int64_t FUserSelectedNodeUIDInPreview = -1;
  // The user has been told that the page's includes reach the limit; told again only after a
  // parse that stays within it.
  bool FToldIncludeLimit = false;
  // Typing moved the caret while the nodes were older than the text: the element at the caret
  // is told to the preview once the parse of the new text has landed.
  bool FAnnounceAfterParse = false;
  // The node at the caret, found once per parse, caret place and text: the path bar, the
  // element told to the preview and the code-block layer all ask when a parse lands, and on a
  // big page each search is a pass over every node. Emptied whenever the node list changes.
  struct TCaretNodeCache {
    bool Valid = false;
    int Caret = -1;
    std::uint64_t EditGeneration = 0;
    QString FileName;
    tesselo::TNuHtmlNode* Node = nullptr;
  };
  mutable TCaretNodeCache FCaretNode;
};
