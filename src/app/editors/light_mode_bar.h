#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QWidget;
class QProgressBar;
class QPushButton;

// The strip above an editor that holds a big file in light mode: while the file is read it shows
// how far it has come; then it says what light mode leaves out, with buttons to show the preview
// anyway and to change the size from which files open this way.
class TLightModeBar final : public QFrame {
  Q_OBJECT
 public:
  explicit TLightModeBar(QWidget* aParent);

  void ShowProgress(const QString& aText, int aPercent);
  void ShowNotice(const QString& aText, bool aOfferPreview);
  QString Text() const;
  int Percent() const;
  QPushButton* PreviewButton() const { return FPreviewButton; }
  QPushButton* LimitButton() const { return FLimitButton; }

 Q_SIGNALS:
  void previewRequested();
  void limitChangeRequested();

 private:
  QLabel* FLabel;
  QProgressBar* FProgress;
  QPushButton* FPreviewButton;
  QPushButton* FLimitButton;
};

// Asks for the size from which files open in light mode and keeps it in the settings
// (tesselo::kKeyLightModeFileBytes); false when the user cancels.
bool AskLightModeFileBytes(QWidget* aParent);
