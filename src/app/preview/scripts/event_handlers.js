// Inspect mode: hovering outlines elements, a click selects the element's source in the HTML
// editor and reports its CSS rules. Runs in the program's own script world after my_js_funcs.

var lumeHoverShadow = '0 0 6px blue';
var lumeSelectedShadow = '0 0 1px 2px red';

// Restoring sets the inline shadow to empty: the earlier value is remembered in oldBoxShadow
// but not put back.
function lumeRestoreOldBoxShadow(node) {
  if (node && node.style) {
    lumeOwnDomChange(function() {
      node.style.boxShadow = '';
    });
  }
}

// Every element the inspector has outlined, so that an update can take all outlines away even
// when a mouse-out went unseen. Kept when these scripts are injected again into the same page.
window.lumeOutlinedNodes = window.lumeOutlinedNodes || [];

function lumeOutline(node, shadow) {
  lumeOwnDomChange(function() {
    node.style.boxShadow = shadow;
  });
  if (window.lumeOutlinedNodes.indexOf(node) < 0) {
    window.lumeOutlinedNodes.push(node);
  }
}

function lumeClearAllOutlines() {
  var nodes = window.lumeOutlinedNodes;
  window.lumeOutlinedNodes = [];
  nodes.forEach(lumeRestoreOldBoxShadow);
}

function LumeHighlightHotNode(node) {
  if (!node || !node.style) {
    return;
  }
  var previous = window.lumeHotNode;
  if (previous && previous !== node && previous !== window.lumeSelectedNode) {
    lumeRestoreOldBoxShadow(previous);
  }
  lumeOutline(node, lumeHoverShadow);
  window.lumeHotNode = node;
}

function LumeOnMouseOver(event) {
  if (!window.lumeInspectOn || window.lumeLockBrowserUIUpdate) {
    return;
  }
  var target = event.target;
  if (target === window.lumeSelectedNode) {
    return;
  }
  LumeHighlightHotNode(target);
}

function LumeOnMouseOut(event) {
  if (window.lumeLockBrowserUIUpdate) {
    return;
  }
  if (event.target !== window.lumeSelectedNode) {
    lumeRestoreOldBoxShadow(event.target);
  }
}

function LumeHighlightSelectedNode() {
  var node = window.lumeSelectedNode;
  if (!node || !node.style) {
    return;
  }
  if (node.style.boxShadow !== lumeSelectedShadow) {
    node.oldBoxShadow = node.style.boxShadow;
  }
  lumeOutline(node, lumeSelectedShadow);
}

function LumeHandleInspectElement(aNode, x, y, aLocateInHtmlCodeEditor) {
  if (typeof aNode === 'undefined' || aNode === null) {
    return;
  }
  lumeRestoreOldBoxShadow(window.lumeSelectedNode);
  window.lumeSelectedNode = aNode;
  var id = aNode.getAttribute && aNode.getAttribute('lumeid') ? parseInt(aNode.getAttribute('lumeid'), 10)
                                                              : -1;
  if (aLocateInHtmlCodeEditor && window.lumeHtmlEditorHandle !== -1) {
    var pos = {elementIdx: 0, charIdx: -1};
    if (x > -1 && y > -1) {
      pos = getCharIndexAtPoint(aNode, x, y);
    }
    lumeApp.LocateHtmlSourceCode(window.lumeHtmlEditorHandle, id, pos.elementIdx, pos.charIdx);
  }
  if (window.lumeInspectOn) {
    lumeRestoreOldBoxShadow(aNode);  // so the element's own rules are read, not ours
  }
  var picked = aLocateInHtmlCodeEditor && window.lumeInspectOn;
  readDomNodeCssRules(aNode, function(json) {
    lumeApp.InspectHtmlNode(window.lumeHtmlPreviewPaneHandle, id, json, picked);
    if (window.lumeInspectOn) {
      LumeHighlightSelectedNode();
    }
  });
}

// Reports the rules of the picked element again, as its style sheets or the page changed; after
// a reload the element is found again by its id (aNodeId, -1 for none).
function lumeRefreshSelectedNodeRules(aNodeId) {
  var node = window.lumeSelectedNode;
  if ((!node || !node.isConnected) && aNodeId >= 0) {
    node = getElementsByAttribute(document.body, '*', 'lumeid', String(aNodeId));
  }
  if (node && node.isConnected) {
    window.lumeSelectedNode = node;
    LumeHandleInspectElement(node, -1, -1, false);
  }
}

function LumeOnClick(event) {
  var node = event.target;
  while (node && !(node.getAttribute && node.getAttribute('lumeid'))) {
    node = node.parentNode;
  }
  if (node && node.getAttribute) {
    LumeHandleInspectElement(node, event.clientX, event.clientY, true);
  }
  if (window.lumeInspectOn) {
    event.preventDefault();
    event.stopPropagation();
    return false;
  }
  return true;
}

// The link a click lands in: the nearest a or area element with an address.
function lumeLinkOf(node) {
  while (node && node !== document) {
    if ((node.nodeName === 'A' || node.nodeName === 'AREA') && node.hasAttribute('href')) {
      return node;
    }
    node = node.parentNode;
  }
  return null;
}

// Following a link (inspect mode off) opens it where the program decides; the preview stays on
// its page. Runs after the page's own handlers, so a link the page handles itself is left to it.
// Only a real click counts: a script clicking links (el.click(), made-up events) opens nothing.
function LumeOnLinkClick(event) {
  if (window.lumeInspectOn || event.defaultPrevented || event.button !== 0) {
    return;
  }
  var link = lumeLinkOf(event.target);
  if (!link || !link.href || link.protocol === 'javascript:') {
    return;  // a script link is the page's own business
  }
  var here = location.href.split('#')[0];
  if (link.href.split('#')[0] === here && link.href.indexOf('#') >= 0) {
    return;  // a place on this page: the browser scrolls there
  }
  event.preventDefault();
  if (event.isTrusted) {
    lumeApp.UserClickedLink(lumeProgramUrl(link.href));
  }
}

function LumeOnWindowScroll() {
  if (!window.lumeScrollingByCode) {
    lumeApp.SendWinMsg(window.lumeHtmlPreviewPaneHandle, 1024 + 2002, window.pageXOffset,
                       window.pageYOffset);
  }
}

function lumeResetStatus() {
  if (window.lumeSelectedNode) {
    lumeRestoreOldBoxShadow(window.lumeSelectedNode);
  }
  if (window.lumeHotNode) {
    lumeRestoreOldBoxShadow(window.lumeHotNode);
  }
}

lumeReady(function() {
  if (window.lumeEventHandlersInstalled) {
    return;
  }
  window.lumeEventHandlersInstalled = true;
  document.addEventListener('mouseover', LumeOnMouseOver, true);
  document.addEventListener('mouseout', LumeOnMouseOut, true);
  document.addEventListener('click', LumeOnClick, true);
  window.addEventListener('click', LumeOnLinkClick, false);
  window.addEventListener('scroll', LumeOnWindowScroll);
  window.lumeSelectedNode = null;
});
