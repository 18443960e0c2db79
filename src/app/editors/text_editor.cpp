/*
 * Plain text and images each answer which files they take by asking the shared file-type tables,
 * converting names between QString and std::string on the way. The text frame also hides its
 * navigation pane as soon as it is built.
 */
#include "editors/text_editor.h"

#include "core/common/file_types.h"

TfraTextEditor::TfraTextEditor(const QString& aFileName, TFilePageInfo* aPageId, QWidget* aParent)
    : TfraBaseEditor(aFileName, aPageId, aParent) {
  setObjectName(QStringLiteral("fraTextEditor"));
  HideNavPane();
}

bool TfraTextEditor::IsFileSupported(const QString& aFileName) {
  // The separator passed to GetSupportedFiles only joins the patterns that the language's table
  // returns.
  return tesselo::LangAcceptsFile(TNuLangType::ltPlainText, aFileName.toStdString());
}

QString TfraTextEditor::GetSupportedFiles(const QString& aSeparator) {
  return QString::fromStdString(
      tesselo::LangSupportedFiles(TNuLangType::ltPlainText, aSeparator.toStdString()));
}

bool TfraImgViewer::IsFileSupported(const QString& aFileName) {
  return tesselo::IsImageFile(aFileName.toStdString());
}

QString TfraImgViewer::GetSupportedFiles(const QString& aSeparator) {
  return QString::fromStdString(tesselo::ImageSupportedFiles(aSeparator.toStdString()));
}
