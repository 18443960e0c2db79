#include "preview/js_host_proxy.h"

void TJsHostProxy::InspectHtmlNode(int aWebPrevHandle, int aNodeInspId, const QString& aCssInfo) {
  emit ProcessMessageReceived(TProcessMessage(QString(PageMsgs::cInspectHtmlNode),
                                              {aWebPrevHandle, aNodeInspId, aCssInfo}));
}

void TJsHostProxy::LocateHtmlSourceCode(int aEditorHandle, int aNodeInspId, int aTextElementIdx,
                                        int aCharIdx) {
  emit ProcessMessageReceived(
      TProcessMessage(QString(PageMsgs::cLocateHtmlSourceCode),
                      {aEditorHandle, aNodeInspId, aTextElementIdx, aCharIdx}));
}

void TJsHostProxy::SendStringValueToHostApp(const QString& aValueId, const QString& aStrValue) {
  emit ProcessMessageReceived(
      TProcessMessage(QString(PageMsgs::cCefSendStrValueFromJsToHost), {aValueId, aStrValue}));
}

void TJsHostProxy::SendWinMsg(int aHandle, int aMsg, int aWParam, int aLParam) {
  emit WinMsgReceived(aHandle, aMsg, aWParam, aLParam);
}

void TJsHostProxy::UserClickedLink(const QString& aUrl) {
  emit ProcessMessageReceived(
      TProcessMessage(QString(PageMsgs::cUserClickedLink), {aUrl, QString()}));
}
