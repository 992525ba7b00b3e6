// The pen tool's node handles over a selected editable shape. Filled by the pen
// tool; until then a selected shape shows no nodes.
export default function PenNodeOverlay() {
  return null;
}
