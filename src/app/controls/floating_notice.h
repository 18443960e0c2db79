#pragma once

#include <QString>
#include <QWidget>

class QPropertyAnimation;

// A short message in a borderless window centred on the screen: it renders simple HTML, fades
// in, stays for the given time, fades out and deletes itself. It never takes the focus.
class TFloatingNotice final : public QWidget {
  Q_OBJECT
 public:
  // Shows aHtml in a window of aWidth x aHeight pixels for aShowMs milliseconds.
  static TFloatingNotice* Show(const QString& aHtml, int aWidth, int aHeight, int aShowMs);

  QString Html() const { return FHtml; }
  // The notices currently on screen (for tests and for not stacking duplicates).
  static QList<TFloatingNotice*> Visible();

 protected:
  void paintEvent(QPaintEvent* aEvent) override;

 private:
  TFloatingNotice(const QString& aHtml, int aWidth, int aHeight);
  void FadeTo(double aOpacity, int aMs);

  QString FHtml;
};
