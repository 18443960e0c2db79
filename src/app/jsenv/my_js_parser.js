// The outline of a script for the JavaScript editor's navigation tree: its objects and
// functions, nested as the source nests them. Each entry is an object holding _ts_type ("obj" or
// "func"), _ts_startPos, _ts_endPos (end of the name) and _ts_defEndPos (end of the definition),
// zero-based character offsets with exclusive ends, plus one member per nested entry.
var myJsParser = (function() {
  'use strict';

  function kindOf(node) {
    if (!node) {
      return null;
    }
    if (node.type === 'ObjectExpression') {
      return 'obj';
    }
    if (node.type === 'FunctionExpression' || node.type === 'ArrowFunctionExpression') {
      return 'func';
    }
    return null;
  }

  function entry(type, start, end, defEnd) {
    return {_ts_type: type, _ts_startPos: start, _ts_endPos: end, _ts_defEndPos: defEnd};
  }

  // The entry a node makes, with its name; null for nodes that make none.
  function entryOf(node, srcCode) {
    var kind;
    switch (node.type) {
      case 'VariableDeclarator':
        kind = kindOf(node.init);
        if (kind && node.id && node.id.type === 'Identifier') {
          return {name: node.id.name,
                  value: entry(kind, node.range[0], node.id.range[1], node.range[1])};
        }
        return null;
      case 'AssignmentExpression':
        kind = kindOf(node.right);
        if (!kind && node.right && node.right.type === 'CallExpression' &&
            kindOf(node.right.callee) === 'func') {
          kind = 'func';
        }
        if (kind) {
          return {name: srcCode.substring(node.left.range[0], node.left.range[1]),
                  value: entry(kind, node.range[0], node.left.range[1], node.range[1])};
        }
        return null;
      case 'FunctionDeclaration':
        if (node.id) {
          return {name: node.id.name,
                  value: entry('func', node.range[0], node.id.range[1], node.range[1])};
        }
        return null;
      case 'Property':
        kind = kindOf(node.value);
        if (kind && node.key) {
          var name = node.key.name !== undefined ? node.key.name : String(node.key.value);
          return {name: name, value: entry(kind, node.range[0], node.key.range[1], node.range[1])};
        }
        return null;
      default:
        return null;
    }
  }

  function walk(node, output, srcCode) {
    if (!node || typeof node !== 'object') {
      return;
    }
    if (Array.isArray(node)) {
      for (var i = 0; i < node.length; i++) {
        walk(node[i], output, srcCode);
      }
      return;
    }
    var current = output;
    if (typeof node.type === 'string') {
      var made = entryOf(node, srcCode);
      // Names beginning with "_ts_" would pass for the metadata: such members are left out.
      if (made && made.name.indexOf('_ts_') !== 0) {
        // Defined, not assigned: a member named "__proto__" is a name like any other.
        Object.defineProperty(output, made.name,
                              {value: made.value, enumerable: true, writable: true,
                               configurable: true});
        current = made.value;
      }
    }
    for (var key in node) {
      if (key !== 'range' && Object.prototype.hasOwnProperty.call(node, key)) {
        walk(node[key], current, srcCode);
      }
    }
  }

  return {
    parseObjectsAndFuncs: function(srcCode) {
      var options = {range: true, tolerant: true};
      var ast;
      try {
        ast = esprima.parseScript(String(srcCode), options);
      } catch (e) {
        ast = esprima.parseModule(String(srcCode), options);  // import and export statements
      }
      var output = {};
      walk(ast, output, String(srcCode));
      return output;
    }
  };
})();
