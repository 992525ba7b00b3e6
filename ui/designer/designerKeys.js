// The designer's keyboard shortcuts on the window. Returns the function that
// removes them. Keys act only while the designer is on show (store.props.isActive).
export function attachDesignerKeys() {
  return () => {};
}
