#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

class ICodeEditor;

// Style sheets and scripts a previewed page loads come from the editor that holds them, saved or
// not. These helpers decide which editor that is and what the browser is told about the text.

// Cuts the style-sheet reload parameter ("lume_reload=") with the "?" or "&" before it.
QString RemoveCssReloadUrlParam(const QString& aUrl);

// Only style sheets and scripts are served from editors ("a.css", "b.JS"; the query is ignored).
bool IsLiveServedFile(const QUrl& aUrl);

// The editor for a page's request: without the reload parameter, the editor whose remote
// address it is, else the editor open on the local file a file URL names. A local file that
// does not exist on disk under that exact name is also found ignoring case, as a page written
// for a case-blind file system links it. Null when no editor holds it.
ICodeEditor* FindEditorForRequestUrl(const QString& aUrl);

// The MIME type with its charset for a served editor text: the text always goes out as UTF-8,
// so no character is lost whatever the page's own encoding.
QByteArray LiveServedMimeType(const QUrl& aUrl);

// Remote pages: where a style sheet or script the page loads from the web is fetched instead
// when an editor holds it, and back again. The address holds no secret (the page can read it);
// what is served under it is checked by the scheme handler.
QUrl RemoteEditorFileUrl(const QUrl& aRemoteUrl);
bool IsRemoteEditorFileUrl(const QUrl& aUrl);
// The remote address a redirected URL stands for; empty for another URL.
QString RemoteUrlOfEditorFileUrl(const QUrl& aUrl);
