// What the page's own scripts have changed in the document since it was created. An edit may
// only replace an element's content in place when no script has changed that element or
// anything inside it: a fresh load would run the scripts again on the new text, and an update in
// place would throw their work away. Installed in the program's own script world at document
// creation, before the first of the page's scripts runs; the observer sees the one document
// both worlds share.
//
// The parser's own work is told apart by what it inserts while the document is still being
// parsed: elements of the page copy (each with a lumeid of its own, seen once), text and
// comments, appended and never removed. Anything else is a script's: an element without a
// lumeid (created, or written with document.write), a removal, an element seen a second time (a
// clone or a move), an attribute or text changed. A text node a script appends while the page
// still parses passes for the parser's; every other doubt only costs a reload.
//
// The program's own changes (in-place updates, inspector outlines, style-sheet swaps) run
// through lumeOwnDomChange, which puts the page's changes made so far on record first and then
// drops the records of its own.

var lumeScriptChanges = (function() {
  var changed = new Set();   // elements whose attributes, text or children a script changed
  var seenIds = new Set();   // lumeids of the elements the parser has inserted
  var parsing = true;

  function elementOf(node) {
    if (!node) {
      return null;
    }
    return node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement;
  }

  function isParserInsertion(record) {
    if (!parsing || record.type !== 'childList' || record.removedNodes.length > 0) {
      return false;
    }
    var added = record.addedNodes;
    for (var i = 0; i < added.length; i++) {
      var node = added[i];
      if (node.nodeType === Node.ELEMENT_NODE) {
        var id = node.getAttribute('lumeid');
        if (!id || seenIds.has(id)) {
          return false;
        }
      } else if (node.nodeType !== Node.TEXT_NODE && node.nodeType !== Node.COMMENT_NODE &&
                 node.nodeType !== Node.DOCUMENT_TYPE_NODE) {
        return false;
      }
    }
    for (var j = 0; j < added.length; j++) {
      if (added[j].nodeType === Node.ELEMENT_NODE) {
        seenIds.add(added[j].getAttribute('lumeid'));
      }
    }
    return true;
  }

  function note(records) {
    for (var i = 0; i < records.length; i++) {
      var record = records[i];
      // The parser appends to a text node when its text arrives in pieces.
      if (isParserInsertion(record) || (parsing && record.type === 'characterData')) {
        continue;
      }
      var element = elementOf(record.target);
      if (element) {
        changed.add(element);
      }
    }
  }

  var observer = new MutationObserver(note);
  observer.observe(document, {childList: true, subtree: true, attributes: true,
                              characterData: true});
  // The document is parsed once it turns interactive; deferred scripts run after that.
  document.addEventListener('readystatechange', function() {
    if (document.readyState !== 'loading') {
      note(observer.takeRecords());
      parsing = false;
    }
  }, true);

  return {
    own: function(aChange) {
      note(observer.takeRecords());
      try {
        return aChange();
      } finally {
        observer.takeRecords();
      }
    },
    // Whether a script has changed aElement or anything inside it.
    touches: function(aElement) {
      note(observer.takeRecords());
      var found = false;
      changed.forEach(function(element) {
        if (!found && (element === aElement || aElement.contains(element))) {
          found = true;
        }
      });
      return found;
    }
  };
}());

function lumeOwnDomChange(aChange) {
  return lumeScriptChanges.own(aChange);
}
