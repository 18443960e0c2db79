#pragma once

#include <QHash>
#include <QJsonArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

// The styles pane shows style sheets as they are written, and the rules of sheets the page may
// not read (another origin's). The page has only the browser's rewrite of a sheet, so it asks
// for the sources it lacks with each report (Supply); the supplier reads them (an editor's
// unsaved text, the file, or a download for a remote sheet), parses them with the program's CSS
// parser and hands them to the page (lumeSetSheetSource), after which the page is asked to
// report again. One per preview, a child of its styles pane.
class TSheetSourceSupplier final : public QObject {
  Q_OBJECT
 public:
  TSheetSourceSupplier(QObject* aParent, std::function<void(const QString&)> aExecJs,
                       std::function<void()> aReportAgain);

  // aNeeds: the page's "needSources" ({key, href} for a linked sheet, with crossOrigin when the
  // page cannot read it; {key, text} for a <style> block).
  void Supply(const QJsonArray& aNeeds);
  // The text of the <style> block the page keys aKey ("style#<id>"), as last supplied.
  QString StyleBlockText(const QString& aKey) const { return FStyleBlocks.value(aKey); }

 private:
  // True when the source went to the page at once; false when it is on its way (or already).
  bool SupplyOne(const QString& aKey, const QString& aHref, const QString& aText,
                 bool aCrossOrigin);
  void Send(const QString& aKey, const std::optional<QString>& aText, bool aCrossOrigin);

  std::function<void(const QString&)> FExecJs;
  std::function<void()> FReportAgain;
  QSet<QString> FWaiting;                // downloads on their way, by page key
  QHash<QString, QString> FDownloaded;   // remote sheets' texts, by address
  QHash<QString, QString> FStyleBlocks;  // <style> blocks' texts, by page key
};
