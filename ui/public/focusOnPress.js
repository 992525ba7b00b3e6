// A press on a field (or inside one) focuses it, also where a drag handle around it would
// otherwise keep the focus away. A file of its own rather than inline: the program's page runs
// only its own script files.
document.addEventListener(
  'pointerdown',
  function (event) {
    var target = event.target;
    var field = target && target.closest ? target.closest('input, textarea, select, [contenteditable="true"]') : null;
    if (field) {
      setTimeout(function () {
        field.focus();
      }, 0);
    }
  },
  true,
);
