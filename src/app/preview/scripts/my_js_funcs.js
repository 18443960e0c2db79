// The program's helper functions for previewed pages. Run in the program's own script world
// after every page load, before the event handlers.

// The text before the first "?".
function removeUriQueryString(url) {
  var at = url.indexOf('?');
  return at < 0 ? url : url.substring(0, at);
}

// The address the program knows a page resource by: its own scheme's addresses of local files
// become file URLs again; every other address is kept.
function lumeProgramUrl(url) {
  if (!url) {
    return '';
  }
  try {
    var u = new URL(url, document.baseURI);
    if (u.protocol === 'tesselo:' && /^site\d+$/.test(u.hostname)) {
      // The path is the file's path from its site's root.
      var root = (window.lumeSiteRoots || {})[u.hostname];
      return root === undefined ? u.href : root + u.pathname + u.search;
    }
    return u.href;
  } catch (e) {
    return url;
  }
}

// One spelling for addresses that name the same file: escapes decoded ("%5B" is "["), case
// ignored, a local file's query dropped (a.css?v=2 is a.css).
function lumeUrlKey(url) {
  var u = String(url);
  if (u.indexOf('file:') === 0) {
    u = removeUriQueryString(u);
  }
  try {
    u = decodeURI(u);
  } catch (e) {
    // a malformed escape: compared as written
  }
  return u.toLowerCase();
}

// Once an edited sheet is in place, the picked element's rules are read again for the styles
// pane.
function lumeRefreshPickedRules() {
  if (window.lumeSelectedNode) {
    lumeRefreshSelectedNodeRules(-1);
  }
}

// Re-requests one style sheet under a fresh address, so the edited sheet replaces the old one
// without reloading the page (lumeSwapSheet, sheet_replace.js, does it without a frame in
// between). Addresses are compared in one normal form (lumeUrlKey), as a page written for a
// case-blind file system may spell the sheet's name otherwise; the link keeps its own spelling,
// since lower-casing it would name another file where case matters.
function reloadExternalCssFile(aUrl) {
  lumeSwapSheet(aUrl, lumeRefreshPickedRules);
}

// The first element under oElm whose attribute holds strAttributeValue as a whole word
// (ignoring case), or that has the attribute at all when no value is given.
function getElementsByAttribute(oElm, strTagName, strAttributeName, strAttributeValue) {
  if (!oElm) {
    return undefined;
  }
  var elements = strTagName === '*' && oElm.all ? oElm.all : oElm.getElementsByTagName(strTagName);
  var test = null;
  if (typeof strAttributeValue !== 'undefined' && strAttributeValue !== null &&
      strAttributeValue !== '') {
    var escaped = String(strAttributeValue).replace(/[-[\]{}()*+?.,\\^$|#\s]/g, '\\$&');
    test = new RegExp('(^|\\s)' + escaped + '(\\s|$)', 'i');
  }
  for (var i = 0; i < elements.length; i++) {
    var value = elements[i].getAttribute(strAttributeName);
    if (typeof value === 'string' && value.length > 0 && (!test || test.test(value))) {
      return elements[i];
    }
  }
  return undefined;
}

function isElementInViewport(el) {
  var rect = el.getBoundingClientRect();
  return rect.top >= 0 && rect.left >= 0 && rect.bottom <= window.innerHeight &&
         rect.right <= window.innerWidth;
}

function lumeRectContains(rect, x, y) {
  return x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
}

// Which text node of elem (numbered from 0 among its child text nodes) and which character in
// it lie under the point; {elementIdx: 0, charIdx: -1} when none. The last character of a text
// node is never reported.
function getCharIndexAtPoint(elem, x, y) {
  var result = {elementIdx: 0, charIdx: -1};
  if (!elem) {
    return result;
  }
  if (elem.nodeType === Node.TEXT_NODE) {
    var range = document.createRange();
    for (var p = 0; p + 1 < elem.length; p++) {
      range.setStart(elem, p);
      range.setEnd(elem, p + 1);
      if (lumeRectContains(range.getBoundingClientRect(), x, y)) {
        result.charIdx = p;
        break;
      }
    }
    return result;
  }
  var textIdx = 0;
  for (var child = elem.firstChild; child; child = child.nextSibling) {
    if (child.nodeType !== Node.TEXT_NODE) {
      continue;
    }
    var whole = document.createRange();
    whole.selectNodeContents(child);
    if (lumeRectContains(whole.getBoundingClientRect(), x, y)) {
      var inner = getCharIndexAtPoint(child, x, y);
      return {elementIdx: textIdx, charIdx: inner.charIdx};
    }
    textIdx++;
  }
  return result;
}

// Runs f once the document is ready: at once when it is, otherwise in order with the others
// waiting, as soon as the body exists or the window has loaded.
function lumeReady(f) {
  var state = window.lumeReadyState || (window.lumeReadyState = {ready: false, queue: []});
  if (state.ready || (document.body && document.readyState !== 'loading')) {
    state.ready = true;
    f();
    return;
  }
  state.queue.push(f);
  if (state.queue.length > 1) {
    return;
  }
  var fire = function() {
    if (state.ready) {
      return;
    }
    state.ready = true;
    clearInterval(state.timer);
    var queue = state.queue;
    state.queue = [];
    queue.forEach(function(g) { g(); });
  };
  window.addEventListener('load', fire);
  state.timer = setInterval(function() {
    if (document.body) {
      fire();
    }
  }, 13);
}

// ---- The CSS rules that apply to an element, read from the page's CSS object model ----

// Properties an element takes from its parent when it sets none itself.
var lumeInheritedProps = (function() {
  var names = ['azimuth', 'border-collapse', 'border-spacing', 'caption-side', 'color', 'cursor',
               'direction', 'empty-cells', 'font', 'font-family', 'font-feature-settings',
               'font-kerning', 'font-size', 'font-size-adjust', 'font-stretch', 'font-style',
               'font-variant', 'font-variant-caps', 'font-variant-ligatures',
               'font-variant-numeric', 'font-weight', 'hyphens', 'letter-spacing', 'line-height',
               'list-style', 'list-style-image', 'list-style-position', 'list-style-type',
               'orphans', 'overflow-wrap', 'quotes', 'tab-size', 'text-align', 'text-align-last',
               'text-indent', 'text-justify', 'text-shadow', 'text-transform',
               'text-rendering', 'visibility', 'white-space', 'widows', 'word-break',
               'word-spacing', 'word-wrap', 'writing-mode', '-webkit-text-fill-color',
               '-webkit-font-smoothing', 'caret-color', 'color-scheme', 'paint-order'];
  var set = {};
  names.forEach(function(n) { set[n] = true; });
  return set;
})();

function lumeIsInheritedProp(name) {
  return name.indexOf('--') === 0 || lumeInheritedProps[name] === true;
}

// Splits a selector list at its top-level commas.
function lumeSplitSelectors(text) {
  return lumeSplitTopLevel(text, ',');
}

// The trimmed, non-empty pieces of text between the aSeparator characters that stand outside
// strings, parentheses and brackets.
function lumeSplitTopLevel(text, aSeparator) {
  var parts = [], depth = 0, start = 0, quote = '';
  for (var i = 0; i < text.length; i++) {
    var c = text.charAt(i);
    if (quote) {
      if (c === '\\') {
        i++;
      } else if (c === quote) {
        quote = '';
      }
    } else if (c === '"' || c === "'") {
      quote = c;
    } else if (c === '(' || c === '[') {
      depth++;
    } else if (c === ')' || c === ']') {
      depth--;
    } else if (c === aSeparator && depth === 0) {
      parts.push(text.substring(start, i).trim());
      start = i + 1;
    }
  }
  parts.push(text.substring(start).trim());
  return parts.filter(function(p) { return p.length > 0; });
}

// [ids, classes + attributes + pseudo-classes, types + pseudo-elements] of one selector.
function lumeSelectorSpecificity(selector) {
  var s = selector.replace(/"(?:\\.|[^"\\])*"|'(?:\\.|[^'\\])*'/g, '""');
  var a = 0, b = 0, c = 0;
  // :where() counts nothing; :is(), :not() and :has() count as their most specific argument.
  s = s.replace(/:where\((?:[^()]|\([^()]*\))*\)/g, '');
  s = s.replace(/:(is|not|has|matches|-webkit-any)\(((?:[^()]|\([^()]*\))*)\)/g,
                function(m, name, inner) {
                  var best = [0, 0, 0];
                  lumeSplitSelectors(inner).forEach(function(part) {
                    var sp = lumeSelectorSpecificity(part);
                    if (lumeCompareSpec(sp, best) > 0) {
                      best = sp;
                    }
                  });
                  a += best[0];
                  b += best[1];
                  c += best[2];
                  return ' ';
                });
  s = s.replace(/\[[^\]]*\]/g, function() { b++; return ' '; });
  s = s.replace(/#[\w-]+/g, function() { a++; return ' '; });
  s = s.replace(/::[\w-]+(\([^)]*\))?|:(before|after|first-line|first-letter)\b/g,
                function() { c++; return ' '; });
  s = s.replace(/:[\w-]+(\([^)]*\))?/g, function() { b++; return ' '; });
  s = s.replace(/\.[\w-]+/g, function() { b++; return ' '; });
  s.split(/[\s>+~]+/).forEach(function(t) {
    if (/^[a-zA-Z][\w-]*$/.test(t) || /^[\w-]*\|[a-zA-Z]/.test(t)) {
      c++;
    }
  });
  return [a, b, c];
}

function lumeCompareSpec(x, y) {
  for (var i = 0; i < x.length; i++) {
    if (x[i] !== y[i]) {
      return x[i] - y[i];
    }
  }
  return 0;
}

// The specificity of the most specific part of the selector list that matches the element, as
// four parts (the first is for style attributes); null when no part matches.
function lumeMatchSpecificity(el, selectorText) {
  var best = null;
  lumeSplitSelectors(selectorText).forEach(function(part) {
    var matches = false;
    try {
      matches = el.matches(part);
    } catch (e) {
      matches = false;
    }
    if (matches) {
      var sp = [0].concat(lumeSelectorSpecificity(part));
      if (!best || lumeCompareSpec(sp, best) > 0) {
        best = sp;
      }
    }
  });
  return best;
}

// The pseudo-elements (::before, ::after, ::marker) of el that parts of the selector list
// style, each with the specificity of its most specific part.
function lumeMatchPseudoElements(el, selectorText) {
  var found = {};
  lumeSplitSelectors(selectorText).forEach(function(part) {
    var m = /::?(before|after|marker)\s*$/i.exec(part);
    if (!m || (m[0].indexOf('::') < 0 && m[1].toLowerCase() === 'marker')) {
      return;
    }
    var base = part.substring(0, m.index).trim() || '*';
    var matches = false;
    try {
      matches = el.matches(base);
    } catch (e) {
      matches = false;
    }
    if (matches) {
      var pseudo = '::' + m[1].toLowerCase();
      var sp = [0].concat(lumeSelectorSpecificity(part));
      if (!found[pseudo] || lumeCompareSpec(sp, found[pseudo]) > 0) {
        found[pseudo] = sp;
      }
    }
  });
  return Object.keys(found).map(function(p) { return {pseudo: p, weight: found[p]}; });
}

// Every style rule of the page that applies on screen, in cascade order, with its sheet's
// address and the media it sits under.
function lumeCollectStyleRules() {
  var list = [];
  function mediaApplies(media) {
    return !media || !media.mediaText || window.matchMedia(media.mediaText).matches;
  }
  // The at-rules around a rule are written as the style-sheet editor's parse writes them: the
  // condition of @media alone, the others with their keyword, outermost first.
  function inside(media, text) {
    return media ? media + ' ' + text : text;
  }
  function walk(rules, href, media, sheetMedia) {
    for (var i = 0; i < rules.length; i++) {
      var rule = rules[i];
      var kind = rule.constructor ? rule.constructor.name : '';
      if (rule.type === CSSRule.STYLE_RULE) {
        list.push({rule: rule, href: href, media: media});
      } else if (rule.type === CSSRule.MEDIA_RULE) {
        if (mediaApplies(rule.media)) {
          walk(rule.cssRules, href, inside(media, rule.media.mediaText), sheetMedia);
        }
      } else if (rule.type === CSSRule.IMPORT_RULE) {
        if (rule.styleSheet && mediaApplies(rule.media)) {
          readSheet(rule.styleSheet, sheetMedia);
        }
      } else if (rule.type === CSSRule.SUPPORTS_RULE) {
        if (CSS.supports(rule.conditionText)) {
          walk(rule.cssRules, href, inside(media, '@supports ' + rule.conditionText), sheetMedia);
        }
      } else if (kind === 'CSSLayerBlockRule') {
        walk(rule.cssRules, href, inside(media, rule.name ? '@layer ' + rule.name : '@layer'),
             sheetMedia);
      } else if (kind === 'CSSContainerRule') {
        // Whether the container query holds is the browser's to say: the rule's declarations
        // show in the element's computed style only when it does.
        walk(rule.cssRules, href, inside(media, '@container ' + rule.conditionText), sheetMedia);
      } else if (rule.cssRules) {
        walk(rule.cssRules, href, media, sheetMedia);  // other grouping rules
      }
    }
  }
  function readSheet(sheet, media) {
    if (sheet.disabled || !mediaApplies(sheet.media)) {
      return;
    }
    var rules;
    try {
      rules = sheet.cssRules;
    } catch (e) {
      return;  // a sheet of another origin cannot be read
    }
    walk(rules, sheet.href ? lumeProgramUrl(sheet.href) : '', '', media);
  }
  for (var s = 0; s < document.styleSheets.length; s++) {
    readSheet(document.styleSheets[s], '');
  }
  return list;
}

// The declarations of a style as the browser writes them back: shorthands stay shorthands
// ("margin: 1px", not its four longhands) wherever all their parts were given.
function lumeDeclarations(style) {
  var props = [];
  lumeSplitTopLevel(style.cssText || '', ';').forEach(function(piece) {
    var colon = piece.indexOf(':');
    if (colon <= 0) {
      return;
    }
    var name = piece.substring(0, colon).trim();
    name = name.indexOf('--') === 0 ? name : name.toLowerCase();  // custom names keep their case
    var value = piece.substring(colon + 1).trim();
    var important = /!\s*important\s*$/i.test(value);
    if (important) {
      value = value.replace(/\s*!\s*important\s*$/i, '');
    }
    if (name) {
      props.push({name: name, value: value, important: important});
    }
  });
  return props;
}

// The rules that apply to aNode and the inherited rules of its ancestors, each with its
// declarations marked "active" (it applies), "cancelled" (another rule wins) or "inactive"
// (an ancestor's property that is not inherited). Own rules come first; within the element's
// own rules and within each ancestor's the most specific and the latest rule comes first.
function lumeReportCssRules(aNode) {
  var styleRules = lumeCollectStyleRules();
  var entries = [];
  var chain = [];
  for (var el = aNode, depth = 0; el && el.nodeType === Node.ELEMENT_NODE;
       el = el.parentElement, depth++) {
    chain.push(el);
    // The ancestors from the one the rule belongs to down to the parent: its length is the
    // inheritance depth, its first element the one the rule is inherited from.
    var inheritance = chain.slice(1, depth + 1).reverse();
    if (el.getAttribute('style')) {
      entries.push({selector: 'element.style', element: el, depth: depth,
                    inheritance: inheritance, weight: [1, 0, 0, 0], href: '', index: 1e9,
                    xmedia: '', pseudo: '', decls: lumeDeclarations(el.style)});
    }
    for (var i = 0; i < styleRules.length; i++) {
      var r = styleRules[i];
      var weight = lumeMatchSpecificity(el, r.rule.selectorText);
      if (weight) {
        entries.push({selector: r.rule.selectorText, element: el, depth: depth,
                      inheritance: inheritance, weight: weight, href: r.href, index: i,
                      xmedia: r.media, pseudo: '', decls: lumeDeclarations(r.rule.style)});
      }
      if (depth === 0) {
        lumeMatchPseudoElements(el, r.rule.selectorText).forEach(function(m) {
          entries.push({selector: r.rule.selectorText, element: el, depth: 0, inheritance: [],
                        weight: m.weight, href: r.href, index: i, xmedia: r.media,
                        pseudo: m.pseudo, decls: lumeDeclarations(r.rule.style)});
        });
      }
    }
  }
  // The cascade per property: the element's own declarations win over inherited ones, a closer
  // ancestor over a farther one; within one element !important, then specificity, then order.
  // A pseudo-element has a cascade of its own.
  function key(entry, d) {
    return entry.pseudo + '|' + d.name;
  }
  function beats(x, dx, y, dy) {
    if (x.depth !== y.depth) {
      return x.depth < y.depth;
    }
    if (dx.important !== dy.important) {
      return dx.important;
    }
    var bySpec = lumeCompareSpec(x.weight, y.weight);
    return bySpec !== 0 ? bySpec > 0 : x.index > y.index;
  }
  var winners = {};
  entries.forEach(function(entry) {
    entry.decls.forEach(function(d) {
      if (entry.depth > 0 && !lumeIsInheritedProp(d.name)) {
        return;
      }
      var w = winners[key(entry, d)];
      if (!w || beats(entry, d, w.entry, w.decl)) {
        winners[key(entry, d)] = {entry: entry, decl: d};
      }
    });
  });
  var rules = entries.map(function(entry) {
    var properties = {};
    entry.decls.forEach(function(d) {
      var status;
      if (entry.depth > 0 && !lumeIsInheritedProp(d.name)) {
        status = 'inactive';
      } else {
        var w = winners[key(entry, d)];
        status = w && w.entry === entry && w.decl === d ? 'active' : 'cancelled';
      }
      properties[d.name] = {value: d.value + (d.important ? ' !important' : ''), status: status};
    });
    return {selector: entry.selector, properties: properties,
            order: entry.decls.map(function(d) { return d.name; }),
            inheritance: entry.inheritance,
            specificity: entry.weight.join(','), href: entry.href, index: entry.index,
            xmedia: entry.xmedia, pseudo: entry.pseudo};
  });
  return rules;
}

// Reports the CSS rules of aNode as JSON text to aCallback (or returns the text without one):
// own rules first, then each ancestor's, nearest first; within each, the most specific and the
// latest rule first.
function readDomNodeCssRules(aNode, aCallback) {
  var rules = lumeReportCssRules(aNode);
  // The element's own rules, then those of its pseudo-elements, then each ancestor's.
  function group(rule) {
    if (rule.inheritance.length > 0) {
      return 10 + rule.inheritance.length;
    }
    return ['', '::before', '::after', '::marker'].indexOf(rule.pseudo) + 1 || 5;
  }
  rules.sort(function(x, y) {
    var gx = group(x), gy = group(y);
    if (gx === gy) {
      if (x.specificity === y.specificity) {
        return x.index - y.index;
      }
      return lumeCompareSpec(x.specificity.split(',').map(Number),
                             y.specificity.split(',').map(Number));
    }
    return gy - gx;
  });
  rules.reverse();
  rules.forEach(function(rule) {
    var from = rule.inheritance.length > 0 ? rule.inheritance[0] : null;
    var text = '';
    if (from) {
      text = from.nodeName.toLowerCase();
      if (from.id) {
        text += '#' + from.id;
      } else if (typeof from.className === 'string' && from.className) {
        text += '.' + from.className;
      }
    }
    rule.inheritance = text;
  });
  var json = JSON.stringify(rules);
  if (aCallback) {
    aCallback(json);
    return undefined;
  }
  return json;
}
