#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <utility>

#include "shell/editor_interfaces.h"
#include "shell/page_types.h"

class IWebPreview;
class TFilePageInfo;
// The hub names the preview and the main window's pages without knowing them (they live on
// higher floors); a signal's pointer needs only a declared type.
Q_DECLARE_OPAQUE_POINTER(IWebPreview*)
Q_DECLARE_OPAQUE_POINTER(TFilePageInfo*)

// The process-wide hub through which editors, previews and the main window announce events to
// whoever cares: components never call each other to report an event, they emit a signal here.
// Main thread only.
//
// Delivery is synchronous: Listen makes direct connections, so an emit calls every listener
// before it returns, and receivers defer anything heavy or re-entrant (PostDelayedProc). Qt calls
// the listeners of a signal in the order they connected; each receiver connects in its
// constructor, so the order is that of construction (the main window before its editors and
// previews). No receiver relies on hearing a signal before another one does, and none can stop
// a signal from reaching the rest. A listener that connects during an emit first hears the next
// one; one disconnected or destroyed during an emit is not called any more. An exception from a
// listener ends the emit and propagates.
//
// While the program quits, receivers ignore what is still emitted (each checks
// TTsApp::IsQuiting), as the closing pages still announce their close.
class TMsgHub final : public QObject {
  Q_OBJECT
 public:
  static TMsgHub& Inst();
  // Ends the instance at shut-down, and every connection with it; a later Inst() starts an empty
  // one.
  static void FreeInstance();

  // Connects aSignal of the hub to aSlot (a member of aReceiver, or a functor run with aReceiver
  // as its context), directly, so that it runs inside the emit.
  template <typename TSignal, typename TReceiver, typename TSlot>
  static QMetaObject::Connection Listen(TSignal aSignal, const TReceiver* aReceiver,
                                        TSlot&& aSlot) {
    return connect(&Inst(), aSignal, aReceiver, std::forward<TSlot>(aSlot), Qt::DirectConnection);
  }
  // Ends every connection of aReceiver. A receiver calls it in its destructor: a connection with
  // a context object ends only in ~QObject, after the receiver's own members (and a derived
  // class's slots) are gone, and a child destroyed meanwhile could still set off a signal.
  static void StopListening(const QObject* aReceiver);

 signals:
  // --- from the main window

  // A file was opened in a new tab (aFileName; empty for an unsaved document). The previews mark
  // the file in their linked-file lists.
  void codeEditorOpened(ICodeEditor* aEditor, const QString& aFileName);
  // A tab with an editor became the active one, by a switch or by opening a file; aFileName is
  // its file (or remote address, on a switch). The editors place or hide their code-block
  // highlight and floating toolbar, the previews select the file in their linked-file lists, the
  // "Find & Replace" window searches editors opened since its search.
  void codeEditorSwitched(ICodeEditor* aEditor, const QString& aFileName);
  // A new, unsaved document got a tab (aFileName: its given name, e.g. "Noname1.html"). The
  // previews mark it in their linked-file lists.
  void codeEditorNewFileCreated(ICodeEditor* aEditor, const QString& aFileName);
  // A tab was taken down (aFileName: its editor's file; empty for the start page). The
  // "Find & Replace" window closes when no editor is left.
  void codeEditorClosed(const QString& aFileName);
  // The user switched tabs with the tab bar (aPage: the page now shown). The editors place or
  // hide their code-block highlight and floating toolbar.
  void mainFormTabSwitched(TFilePageInfo* aPage);
  // The split between aEditor and its preview changed to aState. That editor places or hides its
  // code-block highlight and updates its preview button.
  void mainFormSplitStateChanged(ICodeEditor* aEditor, TPageSplitterState aState);

  // --- from the editor frames

  // The text of aEditor changed (an edit, a reload from disk; not while a file loads), or its
  // file went from disk. aFileName is its file. The main window updates the tab's caption ("* "),
  // the HTML editors parse again when their page includes that file, the "Find & Replace" window
  // searches it again.
  void codeEditorModified(ICodeEditor* aEditor, const QString& aFileName);
  // aEditor saved its document as aFileName. The main window updates the tab's caption; the
  // preview of that page loads it under its (new) file name.
  void codeEditorSaved(ICodeEditor* aEditor, const QString& aFileName);
  // aEditor is about to close (aFileName: its file); the close is certain. The previews stop
  // reading it and unmark it in their linked-file lists; the "Find & Replace" window drops its
  // search and results.
  void codeEditorBeforeClose(ICodeEditor* aEditor, const QString& aFileName);
  // A parse of the HTML editor aEditor finished: aPageCopy is the page with a lumeid mark on
  // each element. One per finished parse. The preview of that page brings it up to date.
  void htmlEdited(ICodeEditor* aEditor, const QString& aPageCopy);
  // The caret of the HTML editor aEditor entered another element (aNodeId: its parse's node
  // id). The preview of that page selects the element.
  void htmlInspectNode(ICodeEditor* aEditor, qint64 aNodeId);
  // The style sheet in aEditor was edited (aFileNameOrUrl: its file or remote address), once
  // the typing has paused. The previews have the page fetch that sheet again.
  void cssEdited(ICodeEditor* aEditor, const QString& aFileNameOrUrl);

  // --- from the web previews; the last three relayed from the page's scripts

  // aPreview finished loading aUrl. Nothing in the program listens to it today.
  void webPreviewPageLoaded(IWebPreview* aPreview, const QString& aUrl);
  // The user (a real click, not the page's script) clicked a link to aUrl on the page shown as
  // aPageUrl. The main window opens the file, or says why it cannot.
  void webPreviewUserClickedLink(const QString& aUrl, const QString& aPageUrl);
  // An element was picked in the preview whose window handle is aPreviewHandle (aNodeId: the
  // editor's node id of the element, aCssRules: the JSON of its CSS rules). That preview shows
  // the rules in its styles pane.
  void webPreviewInspectHtmlNode(int aPreviewHandle, qint64 aNodeId, const QString& aCssRules);
  // An element was clicked in the preview of the HTML editor whose id is aEditorId, or an inline
  // style in its styles pane (aNodeId: the editor's node id; aTextIdx and aCharIdx the clicked
  // text of the element and the character in it, -1 for none). That editor selects the source.
  void webPreviewLocateHtmlSourceCode(qint64 aEditorId, qint64 aNodeId, int aTextIdx, int aCharIdx);

 private:
  TMsgHub() = default;
};
