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

// Properties an element takes from its parent when it sets none itself: lumeInheritedProps is
// written from mdn-data at build time (inherited_css_properties.js); custom properties always
// inherit.
function lumeIsInheritedProp(name) {
  return name.indexOf('--') === 0 ||
         (typeof lumeInheritedProps === 'object' && lumeInheritedProps[name] === true);
}

// The longhands a declaration sets, as the browser expands it ("margin" is four of them); a
// longhand, a custom property or a name the browser does not know stands for itself. A
// shorthand and its longhands are only comparable this way: "margin: 0 auto" in a more specific
// rule beats "margin-left: 5px".
var lumeLonghandCache = {};
function lumeLonghands(name) {
  if (name.indexOf('--') === 0) {
    return [name];
  }
  var known = lumeLonghandCache[name];
  if (known) {
    return known;
  }
  var style = document.createElement('div').style;
  style.setProperty(name, 'initial');
  var list = [];
  for (var i = 0; i < style.length; i++) {
    list.push(style[i]);
  }
  if (list.length === 0) {
    list = [name];
  }
  lumeLonghandCache[name] = list;
  return list;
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
    if (c === '\\') {
      i++;  // an escaped character is part of a name, never a separator
    } else if (quote) {
      if (c === quote) {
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
  // An escape belongs to the name it is in (".md\:flex" is one class, not a class and a
  // pseudo-class); strings count for nothing.
  var s = selector.replace(/\\(?:[0-9a-fA-F]{1,6}[ \t\n\r\f]?|[\s\S])/g, '_')
              .replace(/"[^"]*"|'[^']*'/g, '""');
  var a = 0, b = 0, c = 0;
  var ident = '(?:[\\w-]|[^\\x00-\\x7f])+';
  // :where() counts nothing; :is(), :not() and :has() count as their most specific argument.
  s = s.replace(/:where\((?:[^()]|\((?:[^()]|\([^()]*\))*\))*\)/gi, ' ');
  s = s.replace(/:(is|not|has|matches|-webkit-any)\(((?:[^()]|\((?:[^()]|\([^()]*\))*\))*)\)/gi,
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
  s = s.replace(new RegExp('#' + ident, 'g'), function() { a++; return ' '; });
  s = s.replace(new RegExp('::' + ident + '(\\([^)]*\\))?|:(before|after|first-line|first-letter)' +
                           '(?![\\w-])', 'gi'),
                function() { c++; return ' '; });
  s = s.replace(new RegExp(':' + ident + '(\\([^)]*\\))?', 'g'), function() { b++; return ' '; });
  s = s.replace(new RegExp('\\.' + ident, 'g'), function() { b++; return ' '; });
  s.split(/[\s>+~]+/).forEach(function(t) {
    if (new RegExp('^(?:' + ident + '|\\*)?\\|?' + ident + '$').test(t) && !/^[\d-]/.test(t)) {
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

// The cascade layers of the page in their order: a layer's place is fixed where its name first
// appears (a "@layer a, b;" statement, a block or an import), a sub-layer sorts inside its
// parent, and the rules directly in a layer (or outside any) come after its sub-layers. rank()
// gives higher numbers to later layers; rules outside any layer rank highest.
function lumeLayerOrder() {
  var root = {children: [], byName: {}};
  var nodes = {'': root};
  var anonymous = 0;
  return {
    // The full name of layer aName (dotted for nested names; empty for an anonymous layer)
    // declared inside aParent, registering it on first sight.
    declare: function(aParent, aName) {
      var parts = aName ? aName.split('.').map(function(p) { return p.trim(); })
                        : ['\u0000' + (anonymous++)];
      var path = aParent;
      parts.forEach(function(part) {
        var parent = nodes[path];
        path = path ? path + '.' + part : part;
        if (!nodes[path]) {
          nodes[path] = {children: [], byName: {}};
          parent.children.push(path);
        }
      });
      return path;
    },
    ranks: function() {
      var ranks = {}, next = 0;
      (function visit(path) {
        nodes[path].children.forEach(visit);
        ranks[path] = next++;
      })('');
      return ranks;
    }
  };
}

// ---- The sheets' sources as written ----
//
// The browser keeps no source: its rules read "rgb(255, 255, 255)" for "#FFF" and "ul > li"
// for "ul>li", and a sheet of another origin cannot be read at all. So the program hands the
// page each sheet's source as its own CSS parser reads it (lumeSetSheetSource): the rules are
// matched to the browser's in order by selector, and the pane shows and finds the declarations
// as written. Sources are keyed by the sheet's address, or "style#<lumeid>" for a <style>
// block; what the page lacks, the report asks for (needSources).
var lumeSheetSources = {};

function lumeStripReloadParam(url) {
  return String(url).replace(/[?&]lume_reload=[^#]*/, '');
}

function lumeSheetSourceKey(href, owner) {
  if (href) {
    return lumeUrlKey(lumeStripReloadParam(href));
  }
  var id = owner && owner.tagName === 'STYLE' ? owner.getAttribute('lumeid') : null;
  return id ? 'style#' + id : '';
}

// aRules: the parse of the source (null when it cannot be had); aText: the source itself, for
// a sheet the page cannot read and for a <style> block (to tell when it has changed).
// aKey is the key the report asked with.
function lumeSetSheetSource(aKey, aRules, aText) {
  lumeSheetSources[aKey] = {rules: aRules, text: aText, canon: null, sheet: null};
}

// An edited sheet's source is asked for again.
function lumeForgetSheetSource(aUrl) {
  delete lumeSheetSources[lumeSheetSourceKey(aUrl)];
}

// The browser's spelling of each source selector (null for one it does not accept), read in one
// pass: each selector sits in a block of its own, so one it drops leaves the others in place.
function lumeCanonicalSelectors(rules) {
  var wrap = function(r) {
    return /[{}]/.test(r.s) ? '@media all{}' : '@media all{' + r.s + '{}}';
  };
  var read = function(sheet) {
    var out = [];
    for (var i = 0; i < sheet.cssRules.length; i++) {
      var inner = sheet.cssRules[i].cssRules;
      out.push(inner && inner.length ? inner[0].selectorText : null);
    }
    return out;
  };
  var sheet = new CSSStyleSheet();
  try {
    sheet.replaceSync(rules.map(wrap).join('\n'));
    if (sheet.cssRules.length === rules.length) {
      return read(sheet);
    }
  } catch (e) {
    // one at a time below
  }
  return rules.map(function(r) {
    var one = new CSSStyleSheet();
    try {
      one.replaceSync(wrap(r));
      return read(one)[0] || null;
    } catch (e) {
      return null;
    }
  });
}

// Pairs the browser's style rules of one sheet (in order) with the source's rules: each takes
// the next source rule with its selector, so rules the browser dropped and rules it has that
// the source lacks (an edit on its way) are skipped without losing the pairs after them.
function lumeAlignWithSource(entries, source) {
  if (!source.canon) {
    source.canon = lumeCanonicalSelectors(source.rules);
    source.bySelector = {};
    source.canon.forEach(function(sel, k) {
      if (sel !== null && !source.rules[k].n) {
        (source.bySelector[sel] = source.bySelector[sel] || []).push(k);
      }
    });
  }
  var next = 0;
  entries.forEach(function(entry) {
    var ks = source.bySelector[entry.rule.selectorText] || [];
    for (var i = 0; i < ks.length; i++) {
      if (ks[i] >= next) {
        entry.sourceRule = ks[i];
        next = ks[i] + 1;
        return;
      }
    }
  });
}

// The declarations of a source rule as written. One the browser does not accept (an unknown
// property, a value that is not valid for it) takes no part in the cascade.
function lumeSourceDeclarations(rule) {
  return rule.d.map(function(d, i) {
    var custom = d[0].indexOf('--') === 0;
    var name = custom ? d[0] : d[0].toLowerCase();
    var valid = custom;
    if (!custom) {
      try {
        valid = CSS.supports(name, d[1]);
      } catch (e) {
        valid = false;
      }
    }
    return {name: name, value: d[1], important: d[2] === 1, order: i, invalid: !valid};
  });
}

// Every style rule of the page that applies on screen, in cascade order, with its sheet's
// address, the at-rules around it and its cascade layer's rank.
function lumeCollectStyleRules() {
  var list = [];
  list.needSources = [];
  var layers = lumeLayerOrder();
  var bySheet = {};  // the rules of each sheet with a source, in order
  function mediaApplies(media) {
    return !media || !media.mediaText || window.matchMedia(media.mediaText).matches;
  }
  // The at-rules around a rule are written as the style-sheet editor's parse writes them: the
  // condition of @media alone, the others with their keyword, outermost first.
  function inside(media, text) {
    return media ? media + ' ' + text : text;
  }
  function walk(rules, href, media, layer, owner, key) {
    for (var i = 0; i < rules.length; i++) {
      var rule = rules[i];
      var kind = rule.constructor ? rule.constructor.name : '';
      if (rule.type === CSSRule.STYLE_RULE) {
        var entry = {rule: rule, href: href, media: media, layer: layer, owner: owner,
                     sourceKey: key, sourceRule: -1};
        list.push(entry);
        if (key) {
          (bySheet[key] = bySheet[key] || []).push(entry);
        }
      } else if (rule.type === CSSRule.MEDIA_RULE) {
        if (mediaApplies(rule.media)) {
          walk(rule.cssRules, href, inside(media, rule.media.mediaText), layer, owner, key);
        }
      } else if (rule.type === CSSRule.IMPORT_RULE) {
        if (rule.styleSheet && mediaApplies(rule.media)) {
          var importLayer = layer;
          if (typeof rule.layerName === 'string') {
            importLayer = layers.declare(layer, rule.layerName);
          }
          readSheet(rule.styleSheet, importLayer, owner);
        }
      } else if (rule.type === CSSRule.SUPPORTS_RULE) {
        if (CSS.supports(rule.conditionText)) {
          walk(rule.cssRules, href, inside(media, '@supports ' + rule.conditionText), layer,
               owner, key);
        }
      } else if (kind === 'CSSLayerStatementRule') {
        (rule.nameList || []).forEach(function(name) { layers.declare(layer, name); });
      } else if (kind === 'CSSLayerBlockRule') {
        walk(rule.cssRules, href, inside(media, rule.name ? '@layer ' + rule.name : '@layer'),
             layers.declare(layer, rule.name), owner, key);
      } else if (kind === 'CSSContainerRule') {
        // Whether the container query holds is the browser's to say: the computed style tells
        // (lumeVerifyWinners).
        walk(rule.cssRules, href, inside(media, '@container ' + rule.conditionText), layer, owner,
             key);
      } else if (rule.cssRules) {
        walk(rule.cssRules, href, media, layer, owner, key);  // other grouping rules
      }
    }
  }
  function readSheet(sheet, layer, owner) {
    if (sheet.disabled || !mediaApplies(sheet.media)) {
      return;
    }
    var href = sheet.href ? lumeStripReloadParam(lumeProgramUrl(sheet.href)) : '';
    var key = lumeSheetSourceKey(href, sheet.href ? null : sheet.ownerNode);
    var source = key ? lumeSheetSources[key] : undefined;
    var text = !href && sheet.ownerNode ? sheet.ownerNode.textContent : null;
    if (source && text !== null && source.text !== text) {
      source = undefined;  // the <style> block has changed
    }
    var rules = null;
    try {
      rules = sheet.cssRules;
    } catch (e) {
      // A sheet of another origin: the page may not read it, so its rules come from the text
      // the program fetched.
      if (source && typeof source.text === 'string') {
        if (!source.sheet) {
          source.sheet = new CSSStyleSheet();
          try {
            source.sheet.replaceSync(source.text);
          } catch (e2) {
            source.sheet = null;
          }
        }
        rules = source.sheet ? source.sheet.cssRules : null;
      }
      if (!source) {
        list.needSources.push({key: key, href: href, crossOrigin: true});
      }
      if (!rules) {
        return;
      }
    }
    if (key && !source) {
      if (!list.needSources.some(function(n) { return n.key === key; })) {
        list.needSources.push(href ? {key: key, href: href} : {key: key, text: text});
      }
    }
    walk(rules, href, '', layer, owner, source && source.rules ? key : '');
  }
  for (var s = 0; s < document.styleSheets.length; s++) {
    var sheet = document.styleSheets[s];
    readSheet(sheet, '', sheet.ownerNode);
  }
  Object.keys(bySheet).forEach(function(key) {
    lumeAlignWithSource(bySheet[key], lumeSheetSources[key]);
  });
  var ranks = layers.ranks();
  list.forEach(function(entry) { entry.layerRank = ranks[entry.layer]; });
  list.unlayeredRank = ranks[''];
  return list;
}

// The declarations of a style's text: a style attribute as written, or a rule as the browser
// writes it back when its source is not at hand (shorthands stay shorthands, "margin: 1px",
// wherever all their parts were given).
function lumeDeclarations(text) {
  var props = [];
  lumeSplitTopLevel(text || '', ';').forEach(function(piece) {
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
      var valid = name.indexOf('--') === 0;
      if (!valid) {
        try {
          valid = CSS.supports(name, value);
        } catch (e) {
          valid = false;
        }
      }
      props.push({name: name, value: value, important: important, order: props.length,
                  invalid: !valid});
    }
  });
  return props;
}

// Whether declaration x of entry ex comes later in the cascade than y of ey, for the same
// longhand of the same element: the element's own before inherited (a closer ancestor before a
// farther one), then importance, the style attribute, the cascade layer (a later layer wins
// normal declarations, an earlier one important ones), specificity, and the order of
// appearance.
function lumeCascadeBeats(ex, x, ey, y) {
  if (ex.depth !== ey.depth) {
    return ex.depth < ey.depth;
  }
  if (x.important !== y.important) {
    return x.important;
  }
  if (ex.inline !== ey.inline) {
    return ex.inline;
  }
  if (ex.layerRank !== ey.layerRank) {
    return x.important ? ex.layerRank < ey.layerRank : ex.layerRank > ey.layerRank;
  }
  var bySpec = lumeCompareSpec(ex.weight, ey.weight);
  if (bySpec !== 0) {
    return bySpec > 0;
  }
  return ex.index !== ey.index ? ex.index > ey.index : x.order > y.order;
}

// A value as written in a sheet, made fit for the element's style attribute: a relative url()
// is resolved against the sheet's address, as the browser resolves it there.
function lumeValueForInlineUse(value, href) {
  if (!href || value.indexOf('url(') < 0) {
    return value;
  }
  return value.replace(/url\(\s*(['"]?)([^'")]*)\1\s*\)/g, function(m, quote, url) {
    try {
      return 'url("' + new URL(url, href).href + '")';
    } catch (e) {
      return m;
    }
  });
}

// Checks the winners the cascade above chose against the browser: for each element with
// winning declarations, the winners are applied in cascade order to its style attribute as
// !important (so each longhand ends with its winner) and the computed values compared with the
// ones the page has; an inherited winner must also be what the picked element computes. The
// style attribute is put back exactly, with transitions held off meanwhile so nothing on screen
// moves. Answers the set of "element index|longhand" keys that the browser confirms.
function lumeVerifyWinners(aNode, chain, winners) {
  var confirmed = {};
  var byDepth = {};
  Object.keys(winners).forEach(function(key) {
    var w = winners[key];
    if (w.entry.pseudo) {
      return;  // a pseudo-element has no style attribute to try its winners on
    }
    (byDepth[w.entry.depth] = byDepth[w.entry.depth] || []).push({longhand: w.longhand, w: w});
  });
  var picked = getComputedStyle(aNode);
  // The probe is the program's own change, not the page's scripts' (script_changes.js).
  var own = typeof lumeOwnDomChange === 'function' ? lumeOwnDomChange : function(f) { return f(); };
  Object.keys(byDepth).forEach(function(depthKey) { own(function() {
    var depth = Number(depthKey);
    var el = chain[depth];
    var items = byDepth[depthKey];
    var computed = getComputedStyle(el);
    var before = {};
    items.forEach(function(it) { before[it.longhand] = computed.getPropertyValue(it.longhand); });
    var decls = [];
    items.forEach(function(it) {
      if (!decls.some(function(d) { return d.decl === it.w.decl; })) {
        decls.push(it.w);
      }
    });
    decls.sort(function(p, q) {
      return lumeCascadeBeats(p.entry, p.decl, q.entry, q.decl) ? 1 : -1;
    });
    var hadStyle = el.hasAttribute('style');
    var saved = el.getAttribute('style');
    try {
      var style = el.style;
      style.setProperty('transition', 'none', 'important');
      decls.forEach(function(w) {
        style.setProperty(w.decl.name, lumeValueForInlineUse(w.decl.value, w.entry.href),
                          'important');
      });
      var after = getComputedStyle(el);
      items.forEach(function(it) {
        // A custom property's value keeps the spacing it was written with.
        var value = after.getPropertyValue(it.longhand).trim();
        if (value === before[it.longhand].trim() &&
            (depth === 0 || picked.getPropertyValue(it.longhand).trim() === value)) {
          confirmed[depth + '|' + it.longhand] = true;
        }
      });
    } finally {
      // Back to the page's own values first, still without transitions, then the attribute as
      // it was.
      el.setAttribute('style', (saved || '') + ';transition:none!important');
      getComputedStyle(el).getPropertyValue('color');
      if (hadStyle) {
        el.setAttribute('style', saved);
      } else {
        el.removeAttribute('style');
      }
    }
  }); });
  return confirmed;
}

// One rule as it applies to el (or its pseudo-element): as written in its source when the
// source is at hand, else as the browser writes it back.
function lumeRuleEntry(r, index, el, depth, inheritance, weight, pseudo) {
  var entry = {selector: r.rule.selectorText, element: el, depth: depth, inheritance: inheritance,
               weight: weight, href: r.href, index: index, xmedia: r.media, pseudo: pseudo,
               inline: false, layerRank: r.layerRank, line: 0, sourceRule: -1,
               styleBlock: -1};
  if (!r.href && r.owner && r.owner.tagName === 'STYLE' && r.owner.getAttribute('lumeid')) {
    entry.styleBlock = parseInt(r.owner.getAttribute('lumeid'), 10);
  }
  var source = r.sourceRule >= 0 ? lumeSheetSources[r.sourceKey].rules[r.sourceRule] : null;
  if (source) {
    entry.selector = source.s;
    entry.xmedia = source.m;
    entry.line = source.l;
    entry.sourceRule = r.sourceRule;
    entry.decls = lumeSourceDeclarations(source);
  } else {
    entry.decls = lumeDeclarations(r.rule.style.cssText);
  }
  return entry;
}

// The rules that apply to aNode and the inherited rules of its ancestors, each with its
// declarations marked "active" (it applies), "cancelled" (another rule wins), "inactive" (an
// ancestor's property that is not inherited) or "unknown" (the cascade says it wins, but the
// browser's computed value is another: the pane cannot tell). Own rules come first; within the
// element's own rules and within each ancestor's the most specific and the latest rule comes
// first.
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
                    xmedia: '', pseudo: '', inline: true, layerRank: styleRules.unlayeredRank,
                    decls: lumeDeclarations(el.getAttribute('style'))});
    }
    for (var i = 0; i < styleRules.length; i++) {
      var r = styleRules[i];
      var weight = lumeMatchSpecificity(el, r.rule.selectorText);
      if (weight) {
        entries.push(lumeRuleEntry(r, i, el, depth, inheritance, weight, ''));
      }
      if (depth === 0) {
        lumeMatchPseudoElements(el, r.rule.selectorText).forEach(function(m) {
          entries.push(lumeRuleEntry(r, i, el, 0, [], m.weight, m.pseudo));
        });
      }
    }
  }
  // The cascade per longhand; a pseudo-element has a cascade of its own. An ancestor's
  // declaration takes part only for the longhands that inherit.
  function applies(entry, longhand) {
    return entry.depth === 0 || lumeIsInheritedProp(longhand);
  }
  var winners = {};
  entries.forEach(function(entry) {
    entry.decls.forEach(function(d) {
      d.longhands = d.invalid ? [] : lumeLonghands(d.name);
      d.longhands.forEach(function(longhand) {
        if (!applies(entry, longhand)) {
          return;
        }
        var key = entry.pseudo + '|' + longhand;
        var w = winners[key];
        if (!w || lumeCascadeBeats(entry, d, w.entry, w.decl)) {
          winners[key] = {entry: entry, decl: d, longhand: longhand};
        }
      });
    });
  });
  var confirmed = lumeVerifyWinners(aNode, chain, winners);
  var rules = entries.map(function(entry) {
    var declarations = entry.decls.map(function(d) {
      var status = 'cancelled';
      var applying = d.longhands.filter(function(l) { return applies(entry, l); });
      if (applying.length === 0) {
        status = 'inactive';
      } else {
        var won = applying.filter(function(l) {
          var w = winners[entry.pseudo + '|' + l];
          return w && w.decl === d;
        });
        if (won.length > 0) {
          status = entry.pseudo || won.every(function(l) {
            return confirmed[entry.depth + '|' + l];
          }) ? 'active' : 'unknown';
        }
      }
      return {name: d.name, value: d.value, important: d.important, status: status};
    });
    return {selector: entry.selector, declarations: declarations,
            inheritance: entry.inheritance,
            specificity: entry.weight.join(','), href: entry.href, index: entry.index,
            xmedia: entry.xmedia, pseudo: entry.pseudo, line: entry.line,
            sourceRule: entry.sourceRule, styleBlock: entry.styleBlock};
  });
  rules.needSources = styleRules.needSources;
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
  // What the page lacks of its sheets' sources leads the list, for the program to supply.
  var json = JSON.stringify(rules.needSources.length ? [{needSources: rules.needSources}].concat(rules)
                                                     : rules);
  if (aCallback) {
    aCallback(json);
    return undefined;
  }
  return json;
}
