#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The "Insert Hyperlink" dialog: the address of a link, typed or picked from the files below the
// edited page's folder. "Remove Link" closes with an empty address.
class TdlgInsertLink : public QDialog {
  Q_OBJECT
 public:
  TdlgInsertLink(QWidget* aParent, const QString& aUrl, const QString& aBaseFolder);

  QString Url() const;
  QLineEdit* UrlEdit() const { return FEdtUrl; }
  QPushButton* RemoveLinkButton() const { return FBtnRemoveLink; }
  // The folder the open-file window starts in for the present address.
  QString SelectFileStartFolder() const;
  // Puts the chosen file into the address: relative to the base folder when there is one.
  void SetSelectedFile(const QString& aFileName);

 private:
  void SelectFile();

  QString FBaseUrl;
  QLineEdit* FEdtUrl;
  QPushButton* FBtnRemoveLink;
};

// True when the dialog was closed with OK; aUrl then holds the address as typed.
bool ShowInsertLinkDialog(QString& aUrl, const QString& aBaseFolder);
