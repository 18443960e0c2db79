// The page's console, uncaught errors and unhandled promise rejections, told to the program's
// console pane. Runs in the page's own world before its scripts (inside a function scope after
// lumeConsolePreview, so it adds no name to the page) and hands each row as a JSON string in an
// event that the program's own world listens to (console_relay.js); the page's console keeps
// working as before.
'use strict';
var kEventName = 'lumeconsolerow';
var win = window;
var dispatch = EventTarget.prototype.dispatchEvent;
var CustomEventType = CustomEvent;
var toJson = JSON.stringify;
var consoleObject = win.console;
var ErrorType = Error;
var ErrorEventType = ErrorEvent;

function send(aLevel, aText, aPlace) {
  try {
    var row = {level: aLevel, text: String(aText)};
    if (aPlace) {
      row.url = aPlace.url;
      row.line = aPlace.line;
      row.column = aPlace.column;
    }
    dispatch.call(win, new CustomEventType(kEventName, {detail: toJson(row)}));
  } catch (e) {
    // A row that cannot be told is left out; the page goes on.
  }
}

// The place of frame aIndex of a stack text ("    at f (url:line:col)" or "    at url:line:col").
function placeInStack(aStack, aIndex) {
  if (typeof aStack !== 'string') {
    return null;
  }
  var frames = aStack.split('\n').filter(function(aLine) {
    return /^\s+at /.test(aLine);
  });
  var frame = frames[aIndex];
  var match = frame && /^\s+at (?:.*? \()?(.+?):(\d+):(\d+)\)?$/.exec(frame);
  return match ? {url: match[1], line: Number(match[2]), column: Number(match[3])} : null;
}

// console.log('%s has %d', a, b): the substitutions the browser's console makes.
function formatArguments(aArgs) {
  var args = Array.prototype.slice.call(aArgs);
  var parts = [];
  if (typeof args[0] === 'string' && args[0].indexOf('%') >= 0) {
    var format = args.shift();
    parts.push(format.replace(/%([sdifoOc%])/g, function(aAll, aKind) {
      if (aKind === '%') {
        return '%';
      }
      if (!args.length) {
        return aAll;
      }
      var value = args.shift();
      if (aKind === 'c') {
        return '';
      }
      if (aKind === 'd' || aKind === 'i') {
        return String(parseInt(value, 10));
      }
      if (aKind === 'f') {
        return String(parseFloat(value));
      }
      return lumeConsolePreview(value, aKind === 's');
    }));
  }
  args.forEach(function(aArg) {
    parts.push(lumeConsolePreview(aArg, true));
  });
  return parts.join(' ');
}

['log', 'info', 'warn', 'error', 'debug'].forEach(function(aName) {
  var original = consoleObject[aName];
  if (typeof original !== 'function') {
    return;
  }
  consoleObject[aName] = function() {
    // Frame 0 is this function, frame 1 its caller.
    send(aName, formatArguments(arguments), placeInStack(new ErrorType().stack, 1));
    return original.apply(this, arguments);
  };
});

function errorText(aError, aFallback) {
  if (aError instanceof ErrorType && typeof aError.stack === 'string' && aError.stack) {
    return aError.stack;
  }
  return aError === undefined ? aFallback : lumeConsolePreview(aError, false);
}

// The address an element failed to load, as its own property gives it whole.
function resourceOf(aTarget) {
  try {
    var url = aTarget.currentSrc || aTarget.src || aTarget.href || aTarget.data || '';
    return typeof url === 'string' ? url : String(url.baseVal || '');
  } catch (e) {
    return '';
  }
}

win.addEventListener('error', function(aEvent) {
  // A picture, script, style sheet or media that failed to load: its error does not bubble, so
  // it is heard here on its way down, and it carries no message; the program words it.
  if (!(aEvent instanceof ErrorEventType)) {
    var url = aEvent.target && aEvent.target !== win ? resourceOf(aEvent.target) : '';
    if (url) {
      try {
        dispatch.call(win, new CustomEventType(kEventName, {detail: toJson({level: 'error',
                                                                          resource: url})}));
      } catch (e) {
        // as in send
      }
    }
    return;
  }
  send('error', 'Uncaught ' + errorText(aEvent.error, aEvent.message),
       aEvent.filename ? {url: aEvent.filename, line: aEvent.lineno, column: aEvent.colno} : null);
}, true);

win.addEventListener('unhandledrejection', function(aEvent) {
  var reason = aEvent.reason;
  send('error', 'Uncaught (in promise) ' + errorText(reason, 'undefined'),
       reason instanceof ErrorType ? placeInStack(reason.stack, 0) : null);
});
