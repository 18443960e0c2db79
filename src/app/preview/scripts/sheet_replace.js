// Typing in a style sheet's editor restyles the page without reloading it: the page fetches the
// sheet again, and the program serves the fetch the editor's text. Installed in the program's
// script world with the bridge; the address helpers of my_js_funcs are there once the page has
// loaded.
//
// lumeSwapSheet(url, done) puts a copy of every link to that sheet, under a fresh address, right
// after it, and takes the old link out once the copy's sheet has arrived. Until then the old
// rules stay, so no frame is drawn without the sheet; the copy sits where the link was, so the
// sheet keeps its place among the page's sheets, its media, and an address in its own folder for
// its relative url()s and imports. The link keeps its own spelling. done() runs when every copy
// has arrived or failed (a failed fetch leaves no rules, as a fresh load of the page would).

// The link elements whose style sheet is the one at aUrl, as the program or the page spells it.
function lumeLinksNaming(aUrl) {
  var wanted = lumeUrlKey(aUrl);
  var found = [];
  var links = document.getElementsByTagName('link');
  for (var i = 0; i < links.length; i++) {
    var address = lumeApp.RemoveCssReloadUrlParam(links[i].href);
    if (lumeUrlKey(address) === wanted || lumeUrlKey(lumeProgramUrl(address)) === wanted) {
      found.push(links[i]);
    }
  }
  return found;
}

var lumeSwapSheet = (function() {
  var swaps = 0;  // two swaps in one millisecond still get two addresses

  // A sheet the browser never reports (a link it will not load) must not hold the typing up.
  var kGiveUpMs = 3000;

  function swapOne(old, settled) {
    var spelled = lumeApp.RemoveCssReloadUrlParam(old.getAttribute('href') || '');
    var fresh = old.cloneNode(false);
    var done = false;
    function arrived() {
      if (done) {
        return;
      }
      done = true;
      if (old.parentNode) {
        lumeOwnDomChange(function() {
          old.parentNode.removeChild(old);
        });
      }
      settled();
    }
    fresh.addEventListener('load', arrived);
    fresh.addEventListener('error', arrived);
    setTimeout(arrived, kGiveUpMs);
    fresh.setAttribute('href', spelled + (spelled.indexOf('?') >= 0 ? '&' : '?') +
                                   'lume_reload=' + new Date().getTime() + '.' + (++swaps));
    lumeOwnDomChange(function() {
      old.parentNode.insertBefore(fresh, old.nextSibling);
    });
  }

  return function(aUrl, aDone) {
    if (typeof lumeForgetSheetSource === 'function') {
      lumeForgetSheetSource(aUrl);  // the styles pane asks for the edited source
    }
    var links = [];
    try {
      links = lumeLinksNaming(aUrl);
    } catch (e) {
      // The address helpers are not in this document (yet): nothing to swap, and the program
      // must not wait for an answer that never comes.
    }
    var waiting = links.length;
    var settled = function() {
      if (--waiting === 0 && aDone) {
        aDone();
      }
    };
    if (!waiting) {
      if (aDone) {
        aDone();
      }
      return;
    }
    for (var i = 0; i < links.length; i++) {
      swapOne(links[i], settled);
    }
  };
}());
