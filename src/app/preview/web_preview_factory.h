#pragma once

class QObject;
class QWidget;
class ICodeEditor;
class TfraWebPreview;

// Creates the live preview of a tab page: aHtmlEdtr feeds it, aPageId is the page's object.
// The preview is a child of aParent and loads the editor's page once its browser is ready.
TfraWebPreview* CreateWebPreview(QWidget* aParent, ICodeEditor* aHtmlEdtr, QObject* aPageId);
