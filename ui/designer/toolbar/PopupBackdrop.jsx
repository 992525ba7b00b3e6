// The transparent layer under an open pop-up: a click or right-click outside the
// pop-up lands here, closes it and reaches nothing else.
export default function PopupBackdrop({ zIndex, onClose }) {
  const close = (e) => {
    e.preventDefault();
    e.stopPropagation();
    onClose();
  };
  return (
    <div
      className="popup-backdrop"
      style={{ position: 'fixed', inset: 0, zIndex, background: 'transparent' }}
      onMouseDown={(e) => e.stopPropagation()}
      onClick={close}
      onContextMenu={close}
    />
  );
}
