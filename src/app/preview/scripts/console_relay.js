// The rows of the page's console (console_hook.js, in the page's world) on their way to the
// program. A page that logs in a tight loop must not flood the program with a message per row:
// the rows wait here and go in one message a short while after the first, and when more wait
// than the console keeps, the oldest are counted instead of sent.
(function() {
  'use strict';
  if (window.lumeConsoleRelayInstalled) {
    return;
  }
  window.lumeConsoleRelayInstalled = true;
  var kMaxWaiting = 5000;
  var kDelayMs = 50;
  var waiting = [];
  var first = 0;  // waiting[first..] are the rows still to send
  var dropped = 0;
  var timer = 0;

  function flush() {
    timer = 0;
    var rows = waiting.slice(first);
    var lost = dropped;
    waiting = [];
    first = 0;
    dropped = 0;
    lumeApp.SendConsoleRows('[' + rows.join(',') + ']', lost);
  }

  window.addEventListener('lumeconsolerow', function(aEvent) {
    var row = aEvent.detail;
    if (typeof row !== 'string') {
      return;
    }
    if (waiting.length - first >= kMaxWaiting) {
      ++first;
      ++dropped;
      if (first >= kMaxWaiting) {
        waiting = waiting.slice(first);
        first = 0;
      }
    }
    waiting.push(row);
    if (!timer) {
      timer = setTimeout(flush, kDelayMs);
    }
  }, true);
})();
