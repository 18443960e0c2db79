// fetch() for a local page's own site. The browser engine answers fetch() only for the schemes
// it was told support it, which this engine version cannot be told for the program's scheme,
// while XMLHttpRequest works. So a fetch of an address of the page's own scheme is carried out
// by an XMLHttpRequest: it goes through the same checks (the scheme handler serves the page's
// site and nothing else), and the page gets a Response as fetch() would give it. Every other
// fetch is the browser's own. Runs in the page's world before its scripts.
(function() {
  'use strict';
  var nativeFetch = window.fetch;
  if (typeof nativeFetch !== 'function' || location.protocol !== 'tesselo:') {
    return;
  }

  function headersOf(xhr) {
    var headers = new Headers();
    xhr.getAllResponseHeaders().trim().split(/[\r\n]+/).forEach(function(line) {
      var colon = line.indexOf(':');
      if (colon > 0) {
        try {
          headers.append(line.substring(0, colon).trim(), line.substring(colon + 1).trim());
        } catch (e) {
          // a header the Headers object refuses is left out
        }
      }
    });
    return headers;
  }

  function send(request, body) {
    return new Promise(function(resolve, reject) {
      var xhr = new XMLHttpRequest();
      xhr.open(request.method, request.url, true);
      xhr.responseType = 'arraybuffer';
      request.headers.forEach(function(value, name) {
        try {
          xhr.setRequestHeader(name, value);
        } catch (e) {
          // a header XMLHttpRequest may not set is left out, as fetch leaves it out
        }
      });
      xhr.onload = function() {
        if (xhr.status < 200 || xhr.status > 599) {
          reject(new TypeError('Failed to fetch'));
          return;
        }
        var noBody = xhr.status === 204 || xhr.status === 205 || xhr.status === 304 ||
                     request.method === 'HEAD';
        resolve(new Response(noBody ? null : xhr.response,
                             {status: xhr.status, statusText: xhr.statusText,
                              headers: headersOf(xhr)}));
      };
      xhr.onerror = xhr.ontimeout = function() {
        reject(new TypeError('Failed to fetch'));
      };
      xhr.onabort = function() {
        reject(new DOMException('The user aborted a request.', 'AbortError'));
      };
      if (request.signal) {
        if (request.signal.aborted) {
          xhr.onabort();
          return;
        }
        request.signal.addEventListener('abort', function() { xhr.abort(); });
      }
      xhr.send(body);
    });
  }

  var siteFetch = function fetch(input, init) {
    var request;
    try {
      request = new Request(input, init);
    } catch (e) {
      return Promise.reject(e);
    }
    if (new URL(request.url).protocol !== 'tesselo:') {
      return nativeFetch.apply(this, arguments);
    }
    if (request.method === 'GET' || request.method === 'HEAD') {
      return send(request, null);
    }
    return request.arrayBuffer().then(function(body) { return send(request, body); });
  };
  window.fetch = siteFetch;
})();
