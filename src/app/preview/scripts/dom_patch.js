// In-place updates of the shown document. An edit then shows at once, without a reload: the
// scroll position, loaded images, form input and the page scripts' state stay. Installed in the
// program's own script world with the bridge, so they are there in every document.
//
// lumeReplaceContent(id, html) gives the element with that lumeid new content; the program has
// made sure the content is built the same way a reload would build it and holds no script or
// event handler. Answers 'patched', or 'reload' when the element is not in the page or one of
// the page's scripts has changed it or anything inside it (script_changes.js): a reload runs
// that script again on the new text, an update in place would undo its work.
//
// lumePatchDocument(html) brings the whole document up to date by changing only the nodes that
// differ. The program sends only pages without scripts or event handler attributes (those must
// load again, so their scripts run on the new text). It answers 'patched', or 'reload' when what
// changed is something a document only takes when it loads (the doctype, even between no-quirks
// and limited-quirks, base, meta), lies outside the html element (comments before or after it),
// or is a linked style sheet (a new link would be served from the browser's memory of the file,
// which may be older than its editor's text; a reload fetches it afresh).

// The outlines live in inline styles the new text does not have; the selection is made again
// afterwards by id. Every outline the inspector drew goes, not only the last ones.
function lumeForgetOutlines() {
  if (typeof lumeClearAllOutlines === 'function') {
    lumeClearAllOutlines();
  }
  window.lumeHotNode = null;
  // The selection is made again by id; an element the update kept is found without a search.
  window.lumeSelectedBeforeUpdate = window.lumeSelectedNode;
  window.lumeSelectedNode = null;
}

function lumeReplaceContent(aId, aHtml) {
  var element = document.querySelector('[lumeid="' + aId + '"]');
  if (!element || lumeScriptChanges.touches(element)) {
    return 'reload';
  }
  lumeForgetOutlines();
  lumeOwnDomChange(function() {
    element.innerHTML = aHtml;
  });
  return 'patched';
}

var lumePatchDocument = (function() {
  // What a document takes only when it loads, ids left out (they change with every parse).
  function loadTimeSignature(doc) {
    var type = doc.doctype;
    var parts = [doc.compatMode,
                 type ? type.name + '|' + type.publicId + '|' + type.systemId : 'no doctype'];
    // Comments before or after the html element are the document's own children.
    for (var n = doc.firstChild; n; n = n.nextSibling) {
      if (n.nodeType === Node.COMMENT_NODE || n.nodeType === Node.PROCESSING_INSTRUCTION_NODE) {
        parts.push('#' + n.nodeType + ':' + n.nodeValue);
      }
    }
    var fixed = doc.querySelectorAll('base, meta');
    for (var i = 0; i < fixed.length; i++) {
      parts.push(fixed[i].nodeName);
      var attrs = fixed[i].attributes;
      for (var j = 0; j < attrs.length; j++) {
        if (attrs[j].name !== 'lumeid') {
          parts.push(attrs[j].name + '=' + attrs[j].value);
        }
      }
    }
    return parts.join('\n');
  }

  function linkedSheets(doc) {
    var hrefs = [];
    var links = doc.getElementsByTagName('link');
    for (var i = 0; i < links.length; i++) {
      hrefs.push((links[i].getAttribute('rel') || '') + ' ' +
                 removeReloadParam(links[i].getAttribute('href') || ''));
    }
    return hrefs.join('\n');
  }

  // A style sheet swapped in after an edit carries a reload parameter the source does not have;
  // that difference must not fetch the sheet again.
  function removeReloadParam(url) {
    var at = url.indexOf('lume_reload=');
    if (at < 0) {
      return url;
    }
    var before = at > 0 ? url.charAt(at - 1) : '';
    return url.substring(0, before === '&' || before === '?' ? at - 1 : at);
  }

  function sameValue(el, name, current, wanted) {
    return current === wanted ||
           (el.nodeName === 'LINK' && name === 'href' && removeReloadParam(current) === wanted);
  }

  function patchAttributes(el, fresh) {
    var wanted = fresh.attributes;
    var had = el.attributes;
    var count = wanted.length;
    if (had.length === count) {
      // Mostly the same names in the same order, only the id's value new: compare pairwise.
      var i = 0;
      for (; i < count; i++) {
        var w = wanted[i];
        var h = had[i];
        if (w.name !== h.name) {
          break;
        }
        if (w.value !== h.value && !sameValue(el, w.name, h.value, w.value)) {
          h.value = w.value;
        }
      }
      if (i === count) {
        return;
      }
    }
    for (var k = 0; k < count; k++) {
      var a = wanted[k];
      var current = el.getAttributeNS(a.namespaceURI, a.localName);
      if (current === null || !sameValue(el, a.name, current, a.value)) {
        el.setAttributeNS(a.namespaceURI, a.name, a.value);
      }
    }
    for (var j = had.length - 1; j >= 0; j--) {
      var b = had[j];
      if (!fresh.hasAttributeNS(b.namespaceURI, b.localName)) {
        el.removeAttributeNS(b.namespaceURI, b.localName);
      }
    }
  }

  function sameKind(a, b) {
    return a.nodeType === b.nodeType && a.nodeName === b.nodeName &&
           a.namespaceURI === b.namespaceURI;
  }

  function patchNode(node, fresh) {
    if (node.nodeType === Node.ELEMENT_NODE) {
      patchAttributes(node, fresh);
      patchChildren(node, fresh);
    } else if (node.nodeValue !== fresh.nodeValue) {
      node.nodeValue = fresh.nodeValue;
    }
  }

  // Children are paired in order: a pair of the same kind is patched in place, a new node of
  // another kind is moved in before the current one, and what is left over at the end goes.
  function patchChildren(parent, freshParent) {
    var child = parent.firstChild;
    var fresh = freshParent.firstChild;
    while (fresh) {
      var nextFresh = fresh.nextSibling;
      if (child && sameKind(child, fresh)) {
        patchNode(child, fresh);
        child = child.nextSibling;
      } else {
        parent.insertBefore(document.adoptNode(fresh), child);
      }
      fresh = nextFresh;
    }
    while (child) {
      var next = child.nextSibling;
      parent.removeChild(child);
      child = next;
    }
  }

  return function(html) {
    var doc = new DOMParser().parseFromString(html, 'text/html');
    if (!document.body || !doc.body || loadTimeSignature(document) !== loadTimeSignature(doc) ||
        linkedSheets(document) !== linkedSheets(doc)) {
      return 'reload';
    }
    lumeForgetOutlines();
    lumeOwnDomChange(function() {
      patchAttributes(document.documentElement, doc.documentElement);
      patchChildren(document.documentElement, doc.documentElement);
    });
    return 'patched';
  };
}());
