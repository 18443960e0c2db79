var app = {
  init: function () {
    return 1;
  },
  cfg: { debug: true }
};
function Zed(a) { return a; }
