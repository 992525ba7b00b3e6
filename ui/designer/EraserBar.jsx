// EraserBar of the eraser tool; shows nothing until the eraser is built.
export default function EraserBar() {
  return null;
}
