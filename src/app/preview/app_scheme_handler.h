#pragma once

#include <QWebEngineUrlSchemeHandler>

class QWebEngineUrlRequestJob;

// Answers the program's URL scheme for the previews: the page copy a preview shows, any file a
// page links (from the editor that holds it, saved or not, else from disk), the program's own
// pages, an editor's live text (lumeApp.GetEditorText), and the style sheets and scripts of
// remote pages that editors hold.
//
// Nothing is served to another origin: a request started by a page must come from the same
// site (scheme and host) as the URL it asks for, and a site serves only files inside its root
// (TPreviewSites::LocalFileForUrl). Requests the browser starts itself (the preview's own
// navigations) carry no initiator.
class TAppSchemeHandler final : public QWebEngineUrlSchemeHandler {
  Q_OBJECT
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* aJob) override;

  // Why the last request for aUrl was refused, in words for the page's console (the browser
  // tells only a failure); empty when it was not.
  static QString RefusalOf(const QUrl& aUrl);

 private:
  static void Refuse(QWebEngineUrlRequestJob* aJob, int aError, const QString& aReason);
  static void ServeEditorText(QWebEngineUrlRequestJob* aJob);
  static void ServeProgramPage(QWebEngineUrlRequestJob* aJob);
  static void ServeSiteFile(QWebEngineUrlRequestJob* aJob);
  static void ServeRemoteEditorFile(QWebEngineUrlRequestJob* aJob);
};
