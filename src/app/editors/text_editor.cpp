#include "editors/text_editor.h"

#include "core/common/file_types.h"

namespace {

QString JoinedExtensions(tesselo::TFileFrameKind aKind, const QString& aSeparator) {
  return QString::fromStdString(tesselo::FrameSupportedFiles(aKind, aSeparator.toStdString()));
}

}  // namespace

TfraTextEditor::TfraTextEditor(const QString& aFileName, TFilePageInfo* aPageId, QWidget* aParent)
    : TfraBaseEditor(aFileName, aPageId, aParent) {
  setObjectName(QStringLiteral("fraTextEditor"));
  HideNavPane();
}

bool TfraTextEditor::IsFileSupported(const QString& aFileName) {
  return tesselo::FrameAcceptsFile(tesselo::TFileFrameKind::PlainText, aFileName.toStdString());
}

QString TfraTextEditor::GetSupportedFiles(const QString& aSeparator) {
  return JoinedExtensions(tesselo::TFileFrameKind::PlainText, aSeparator);
}

bool TfraImgViewer::IsFileSupported(const QString& aFileName) {
  return tesselo::FrameAcceptsFile(tesselo::TFileFrameKind::ImageViewer, aFileName.toStdString());
}

QString TfraImgViewer::GetSupportedFiles(const QString& aSeparator) {
  return JoinedExtensions(tesselo::TFileFrameKind::ImageViewer, aSeparator);
}
