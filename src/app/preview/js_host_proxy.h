#pragma once

#include <QObject>
#include <QString>

#include "shell/process_message.h"

// The program's side of lumeApp: the object the page's scripts reach over the web channel. It
// lives in the program's own script world, so the page's own scripts never see it. Each page
// has its own proxy, so a message can only come from the page it belongs to.
//
// The synchronous lumeApp.GetEditorText and RemoveCssReloadUrlParam are answered without it
// (see scripts/lume_app_bridge.js).
class TJsHostProxy final : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 public slots:
  // aPicked: the user picked the element in inspect mode (rather than a caret move or a plain
  // click selecting it).
  void InspectHtmlNode(int aWebPrevHandle, int aNodeInspId, const QString& aCssInfo, bool aPicked);
  void LocateHtmlSourceCode(int aEditorHandle, int aNodeInspId, int aTextElementIdx, int aCharIdx);
  void SendStringValueToHostApp(const QString& aValueId, const QString& aStrValue);
  void SendWinMsg(int aHandle, int aMsg, int aWParam, int aLParam);
  // The user followed a link (a real click, not a script's): aUrl opens where the program says.
  void UserClickedLink(const QString& aUrl);
  // Rows of the page's console (a JSON array of rows), and how many more the page dropped.
  void SendConsoleRows(const QString& aRowsJson, int aDropped);

 signals:
  void processMessageReceived(const TProcessMessage& aMessage);
  void winMsgReceived(int aHandle, int aMsg, int aWParam, int aLParam);
};
