#pragma once

#include <QWidget>

class TfrmMainCustom;

// The page a new tab opens on: new-file commands, opening a file and a new window.
class TfraStartPage final : public QWidget {
  Q_OBJECT
 public:
  TfraStartPage(TfrmMainCustom* aMainForm, QWidget* aParent);

  // Asks for a file with the editable types and opens it.
  void OpenFileUsingDialog();

 private:
  TfrmMainCustom* FMainForm;
};
