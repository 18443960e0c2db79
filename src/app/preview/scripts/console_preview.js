// lumeConsolePreview(aValue, aTop): a short readable text of a value, as the console shows it:
// strings as they are at the top and quoted inside, objects and arrays with their first members,
// elements as their start tag. Never runs the page's getters twice, never fails: a value whose
// reading throws is shown by its kind. Included inside the console's own function scopes, so the
// page never sees the name.
function lumeConsolePreview(aValue, aTop) {
  var kMaxMembers = 12;
  var kMaxText = 2000;
  function cut(aText) {
    return aText.length > kMaxText ? aText.substring(0, kMaxText) + '\u2026' : aText;
  }
  function kindOf(aObject) {
    try {
      var name = aObject.constructor && aObject.constructor.name;
      return typeof name === 'string' && name ? name : 'Object';
    } catch (e) {
      return 'Object';
    }
  }
  function element(aNode) {
    var text = '<' + aNode.nodeName.toLowerCase();
    if (aNode.id) {
      text += ' id="' + aNode.id + '"';
    }
    var cls = aNode.getAttribute && aNode.getAttribute('class');
    if (cls) {
      text += ' class="' + cls + '"';
    }
    return text + '>';
  }
  function show(aItem, aDepth, aIsTop) {
    try {
      var type = typeof aItem;
      if (type === 'string') {
        return aIsTop ? aItem : JSON.stringify(aItem);
      }
      if (type === 'function') {
        return 'function ' + (aItem.name || '') + '()';
      }
      if (type === 'bigint') {
        return String(aItem) + 'n';
      }
      if (type !== 'object' || aItem === null) {
        return String(aItem);
      }
      if (aItem instanceof Error) {
        return aItem.name + ': ' + aItem.message;
      }
      if (typeof Node !== 'undefined' && aItem instanceof Node) {
        return aItem.nodeType === 1 ? element(aItem) : aItem.nodeName;
      }
      if (aItem instanceof Date) {
        return isNaN(aItem.getTime()) ? 'Invalid Date' : aItem.toISOString();
      }
      if (aItem instanceof RegExp) {
        return String(aItem);
      }
      if (aDepth > 1) {
        return Array.isArray(aItem) ? 'Array(' + aItem.length + ')' : kindOf(aItem);
      }
      var parts = [];
      if (Array.isArray(aItem)) {
        for (var i = 0; i < aItem.length && i < kMaxMembers; i++) {
          parts.push(show(aItem[i], aDepth + 1, false));
        }
        if (aItem.length > kMaxMembers) {
          parts.push('\u2026');
        }
        return '[' + parts.join(', ') + ']';
      }
      if (aItem instanceof Map || aItem instanceof Set) {
        return kindOf(aItem) + '(' + aItem.size + ')';
      }
      var keys = Object.keys(aItem);
      for (var k = 0; k < keys.length && k < kMaxMembers; k++) {
        var value;
        try {
          value = show(aItem[keys[k]], aDepth + 1, false);
        } catch (e) {
          value = '(unreadable)';
        }
        parts.push(keys[k] + ': ' + value);
      }
      if (keys.length > kMaxMembers) {
        parts.push('\u2026');
      }
      var kind = kindOf(aItem);
      return (kind === 'Object' ? '' : kind + ' ') + '{' + parts.join(', ') + '}';
    } catch (e) {
      return '(unreadable ' + typeof aItem + ')';
    }
  }
  return cut(show(aValue, 0, aTop !== false));
}
