// lumeApp: the page scripts' way to the program. Runs in the program's own script world, so the
// page's own scripts can neither see nor call it. Calls made before the web channel is up are
// queued and sent in order once it is.
(function() {
  'use strict';
  if (window.lumeApp) {
    return;
  }
  var host = null;
  var queued = [];

  function send(name, args) {
    if (host) {
      host[name].apply(host, args);
    } else {
      queued.push([name, args]);
    }
  }

  window.lumeApp = {
    InspectHtmlNode: function(aWebPrevHandle, aNodeInspId, aCssInfo, aPicked) {
      send('InspectHtmlNode', [aWebPrevHandle, aNodeInspId, String(aCssInfo), !!aPicked]);
    },
    LocateHtmlSourceCode: function(aEditorHandle, aNodeInspId, aTextElementIdx, aCharIdx) {
      send('LocateHtmlSourceCode', [aEditorHandle, aNodeInspId, aTextElementIdx, aCharIdx]);
    },
    SendStringValueToHostApp: function(aValueId, aStrValue) {
      send('SendStringValueToHostApp', [String(aValueId), String(aStrValue)]);
    },
    SendConsoleRows: function(aRowsJson, aDropped) {
      send('SendConsoleRows', [String(aRowsJson), Math.round(aDropped)]);
    },
    UserClickedLink: function(aUrl) {
      send('UserClickedLink', [String(aUrl)]);
    },
    SendWinMsg: function(aHandle, aMsg, wParam, lParam) {
      send('SendWinMsg', [aHandle, aMsg, Math.round(wParam), Math.round(lParam)]);
    },
    // Cuts the style-sheet reload parameter with the "?" or "&" before it.
    RemoveCssReloadUrlParam: function(aUrl) {
      var at = aUrl.indexOf('lume_reload=');
      if (at < 0) {
        return aUrl;
      }
      var before = at > 0 ? aUrl.charAt(at - 1) : '';
      return aUrl.substring(0, before === '&' || before === '?' ? at - 1 : at);
    },
    // An editor's live text, read synchronously from the program. The program serves it only
    // to a page of its own scheme, and only an editor the page could read anyway (its own
    // unsaved page, a file of its site); everything else answers the empty string.
    GetEditorText: function(aEditorId) {
      if (location.protocol !== 'tesselo:') {
        return '';
      }
      try {
        var xhr = new XMLHttpRequest();
        xhr.open('GET', 'tesselo://' + location.host + '/.tesselo/editor-text?id=' +
                            encodeURIComponent(aEditorId), false);
        xhr.send();
        return xhr.status === 200 ? xhr.responseText : '';
      } catch (e) {
        return '';
      }
    }
  };

  function connect() {
    if (typeof qt === 'undefined' || !qt.webChannelTransport) {
      setTimeout(connect, 5);
      return;
    }
    new QWebChannel(qt.webChannelTransport, function(channel) {
      host = channel.objects.lumeHost;
      var pending = queued;
      queued = [];
      pending.forEach(function(call) { host[call[0]].apply(host, call[1]); });
    });
  }
  connect();
})();
