/*
 * Turns each call a page makes on lumeApp into a Qt signal. All calls but one are packed into a
 * TProcessMessage named by a PageMsgs constant and emitted as processMessageReceived. SendWinMsg
 * is passed on with its four numbers through winMsgReceived.
 */
#include "preview/js_host_proxy.h"

#include "preview/page_msgs.h"

void TJsHostProxy::InspectHtmlNode(int aWebPrevHandle, int aNodeInspId, const QString& aCssInfo,
                                   bool aPicked) {
  emit processMessageReceived(
      TProcessMessage(QString(PageMsgs::kInspectHtmlNode),
                      {aWebPrevHandle, aNodeInspId, aCssInfo, aPicked ? 1 : 0}));
}

void TJsHostProxy::LocateHtmlSourceCode(int aEditorHandle, int aNodeInspId, int aTextElementIdx,
                                        int aCharIdx) {
  emit processMessageReceived(
      TProcessMessage(QString(PageMsgs::kLocateHtmlSourceCode),
                      {aEditorHandle, aNodeInspId, aTextElementIdx, aCharIdx}));
}

void TJsHostProxy::SendStringValueToHostApp(const QString& aValueId, const QString& aStrValue) {
  emit processMessageReceived(
      TProcessMessage(QString(PageMsgs::kSendStrValueFromJsToHost), {aValueId, aStrValue}));
}

void TJsHostProxy::SendWinMsg(int aHandle, int aMsg, int aWParam, int aLParam) {
  emit winMsgReceived(aHandle, aMsg, aWParam, aLParam);
}

void TJsHostProxy::SendConsoleRows(const QString& aRowsJson, int aDropped) {
  emit processMessageReceived(
      TProcessMessage(QString(PageMsgs::kConsoleRows), {aRowsJson, aDropped}));
}

void TJsHostProxy::UserClickedLink(const QString& aUrl) {
  // The second argument is an empty string, so this message has two arguments like the
  // string-value message.
  emit processMessageReceived(
      TProcessMessage(QString(PageMsgs::kUserClickedLink), {aUrl, QString()}));
}
