#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class QToolButton;
class THslColorPicker;

// The editor a floating tool writes into (the editor frame).
class IInplaceEditClient {
 public:
  virtual ~IInplaceEditClient() = default;
  // The tool has closed (told once; the tool then frees itself).
  virtual void InplaceEditClosed() = 0;
  // The value changed: the symbol's text becomes aNewText.
  virtual void ReplaceCurrentSymbol(const QString& aNewText) = 0;
};

// A small borderless tool window over the editor that changes the symbol at the caret in place.
// It never takes the activation, so the editor keeps the keyboard: the editor hands it the keys
// it understands (HandleKey). It closes on Esc, on Alt released, on a mouse button released over
// another window and when the application loses the activation, and frees itself.
class TfrmBaseInplaceEdit : public QWidget {
  Q_OBJECT
 public:
  // Places the window at aX, aY (screen), keeps the client and the original value and shows it.
  virtual void Show(int aX, int aY, int aSrcEditorLineHeight, IInplaceEditClient* aClient,
                    const QString& aInitValue);
  // A key of the editor while the tool is up; true when the tool used it.
  virtual bool HandleKey(int aKey);
  // Closes the tool (the client is told once).
  void CloseTool();
  // The client is going away: the tool tells it nothing more.
  void DetachClient() { FClient = nullptr; }
  bool IsValueChanged() const;
  QString OriginalValue() const { return FOriginalValue; }

 protected:
  explicit TfrmBaseInplaceEdit(QWidget* aParent);
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
  void closeEvent(QCloseEvent* aEvent) override;
  // The last word before the client is told: the colour tool puts back what stays.
  virtual void BeforeClose() {}

  IInplaceEditClient* FClient = nullptr;
  QString FOriginalValue;
  QString FAcceptedValue;

 private:
  bool FClosed = false;
};

// The spinner for numbers: two arrows, left one step down, right one step up; each step writes
// the new value at once.
class TfrmNumberInplaceEdit final : public TfrmBaseInplaceEdit {
  Q_OBJECT
 public:
  TfrmNumberInplaceEdit(double aStep, QWidget* aParent = nullptr);
  void Show(int aX, int aY, int aSrcEditorLineHeight, IInplaceEditClient* aClient,
            const QString& aInitValue) override;
  // Left and Down step down, Right and Up step up.
  bool HandleKey(int aKey) override;
  void StepBy(int aSteps);
  double Step() const { return FStep; }
  QToolButton* UpButton() const { return FBtnUp; }
  QToolButton* DownButton() const { return FBtnDown; }

 private:
  double FFloatValue = 0;
  double FStep;
  QToolButton* FBtnDown;
  QToolButton* FBtnUp;
};

// The colour picker for #rgb and #rrggbb colours (web-safe colours only, which the short form
// can always write): hovering writes the colour under the mouse,
// a click chooses it, leaving the picker or closing puts back the chosen (or the original)
// colour. Colours are written the way the source wrote the original (#abc stays short when it
// can, capitals stay capitals).
class TfrmHtmlColorInplaceEdit final : public TfrmBaseInplaceEdit {
  Q_OBJECT
 public:
  explicit TfrmHtmlColorInplaceEdit(QWidget* aParent = nullptr);
  void Show(int aX, int aY, int aSrcEditorLineHeight, IInplaceEditClient* aClient,
            const QString& aInitValue) override;
  THslColorPicker* Picker() const { return FPicker; }

 protected:
  void BeforeClose() override;

 private:
  QString Written(const QColor& aColor) const;
  void RestoreValue();

  THslColorPicker* FPicker;
  QColor FLastTempColor;
};
