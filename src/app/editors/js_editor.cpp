#include "editors/js_editor.h"

#include <QTreeWidget>

#include "core/common/file_types.h"
#include "core/parsers/js_outline.h"
#include "editors/code_editor.h"
#include "jsenv/js_env.h"
#include "jsenv/js_env_scripts.h"

namespace {

// The chain of tokens from a top-level declaration down to aToken; empty when it is not in
// aList.
bool PathToToken(const tesselo::TNuTokenList& aList, const tesselo::TNuToken* aToken,
                 std::vector<const tesselo::TNuToken*>& aPath) {
  for (int i = 0; i < aList.Count(); ++i) {
    const tesselo::TNuToken* token = aList.Items(i);
    aPath.push_back(token);
    if (token == aToken || (token->HasChildren() && PathToToken(*token->Children, aToken, aPath))) {
      return true;
    }
    aPath.pop_back();
  }
  return false;
}

}  // namespace

TfraJavaScriptEditor::TfraJavaScriptEditor(const QString& aFileName, TFilePageInfo* aPageId,
                                           QWidget* aParent)
    : TfraBaseEditor(aFileName, aPageId, aParent) {
  setObjectName(QStringLiteral("fraJavaScriptEditor"));
  FEditor->SetLexer(TnuCodeEditor::SCLEX_CPP);
}

bool TfraJavaScriptEditor::IsFileSupported(const QString& aFileName) {
  return tesselo::LangAcceptsFile(TNuLangType::ltJs, aFileName.toStdString());
}

QString TfraJavaScriptEditor::GetSupportedFiles(const QString& aSeparator) {
  return QString::fromStdString(
      tesselo::LangSupportedFiles(TNuLangType::ltJs, aSeparator.toStdString()));
}

void TfraJavaScriptEditor::SetupFolding() {
  TfraBaseEditor::SetupFolding();
  FEditor->SetProperty("fold.cpp", "1");
}

void TfraJavaScriptEditor::SetupColors() {
  TfraBaseEditor::SetupColors();
  FEditor->SetJsSyntaxColors();
}

QString TfraJavaScriptEditor::NavCaption(int) const {
  return QStringLiteral(" Objects/Functions");
}

void TfraJavaScriptEditor::StartIdleParse() {
  // The outline comes from a script parser in the hidden page, far slower than the program's
  // own parsers: scripts keep the old bound of 2 MiB.
  const auto length = Editor()->Send(TnuCodeEditor::SCI_GETLENGTH);
  if (length >= kMaxOutlineBytes || length > MaxParseBytes()) {
    return;
  }
  IJsEnv& env = TfrmJsEnv::Inst();
  const QString valueId = env.GenerateUniqueString();
  QPointer<TfraJavaScriptEditor> self(this);
  const QString source = GetEditorText();
  env.ExecJsAndHandleReturnValue(JsOutlineScript(source, valueId), valueId,
                                 [self, source](const QString& aJson) {
                                   if (self && !self->FClosingWindow) {
                                     self->OutlineJsonArrived(aJson, source);
                                   }
                                 });
}

void TfraJavaScriptEditor::OutlineJsonArrived(const QString& aAstInJson, const QString& aSource) {
  FAstInJson = aAstInJson;
  FAstSource = aSource.isNull() ? GetEditorText() : aSource;
  StartParse();
}

TParseTask::TBody TfraJavaScriptEditor::CreateParseTaskBody(const QByteArray&) {
  // Without a fresh outline there is nothing to parse: an outline describes the text it was
  // made from, so one is never parsed twice.
  if (FAstInJson.isEmpty()) {
    return {};
  }
  std::string json = FAstInJson.toStdString();
  std::string source = FAstSource.toStdString();
  FAstInJson.clear();
  FAstSource.clear();
  return [json = std::move(json), source = std::move(source)](std::stop_token aStop,
                                                              const TParseTask::TPost& aPost) {
    auto list = std::make_shared<tesselo::TNuJsTokenList>(true);
    if (!tesselo::BuildJsOutline(json, *list, source) || aStop.stop_requested()) {
      return;
    }
    aPost(TParseTask::kMsgTokenList, std::shared_ptr<tesselo::TNuTokenList>(std::move(list)));
  };
}

void TfraJavaScriptEditor::HandleParseTaskMessage(int aMsgId, const std::any& aPayload) {
  TfraBaseEditor::HandleParseTaskMessage(aMsgId, aPayload);
  if (aMsgId == TParseTask::kMsgTokenList) {
    FParserAmendedSrcCode = GetEditorText();
  }
}

bool TfraJavaScriptEditor::LocateTokenInCodeEditor(const tesselo::TNuToken* aToken, bool) {
  if (!TfraBaseEditor::LocateTokenInCodeEditor(aToken, false)) {
    return false;
  }
  // The declaration's line third from the top, with its context above it.
  const long line = FEditor->LineFromCharPosition(aToken->PosStart - 1);
  FEditor->Send(TnuCodeEditor::SCI_SETFIRSTVISIBLELINE,
                static_cast<unsigned long>(std::max(0L, line - 2)));
  return true;
}

void TfraJavaScriptEditor::SelectTreeItemOfCaret() {
  // The declarations the tree shows, which a newer parse may not have replaced yet.
  const auto* list = dynamic_cast<const tesselo::TNuJsTokenList*>(NavTreeList());
  if (!list) {
    return;
  }
  std::vector<const tesselo::TNuToken*> path;
  const tesselo::TNuJsToken* decl = list->FindJsObjFuncDeclByPos(GetCaretPos() + 1);
  SelectNavTreeItem(decl && PathToToken(*list, decl, path) ? NavTreeItemOfPath(path) : nullptr);
}
