// The card fonts' style sheet loads as a print sheet, which holds up nothing; once loaded it
// applies to the screen. Runs right after the sheet's link, which may already have loaded.
(function () {
  var link = document.getElementById('card-fonts');
  if (!link) return;
  var show = function () {
    link.media = 'all';
  };
  if (link.sheet) {
    show();
  } else {
    link.addEventListener('load', show, { once: true });
  }
})();
