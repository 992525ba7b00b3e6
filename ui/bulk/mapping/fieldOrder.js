// The order in which the mapping list shows its fields. It only arranges the list: cards are
// always drawn in paint order.

/** The fields in list order: those of `fieldOrder` first (ids without a field skipped), then the rest in their own order. */
export function orderedFields(fields, fieldOrder) {
  const list = Array.isArray(fields) ? fields : [];
  if (!Array.isArray(fieldOrder) || fieldOrder.length === 0) return list;
  const byId = new Map(list.map((field) => [field.id, field]));
  const first = fieldOrder.filter((id) => byId.has(id)).map((id) => byId.get(id));
  const listed = new Set(fieldOrder);
  return [...first, ...list.filter((field) => !listed.has(field.id))];
}

/**
 * `fieldOrder` brought up to date with the fields: its ids that still have a field, in
 * their order, then the ids of the other fields; the same list when nothing changes.
 */
export function syncFieldOrder(fieldOrder, fields) {
  const list = Array.isArray(fields) ? fields : [];
  const order = Array.isArray(fieldOrder) ? fieldOrder : [];
  const ids = new Set(list.map((field) => field.id));
  const kept = order.filter((id) => ids.has(id));
  const keptSet = new Set(kept);
  const next = [...kept, ...list.map((field) => field.id).filter((id) => !keptSet.has(id))];
  return next.length === order.length && next.every((id, i) => id === order[i]) ? fieldOrder : next;
}

/** The order after moving the row at `index` by `step` (−1 up, +1 down); unchanged at either end. */
export function moveField(fieldOrder, fields, index, step) {
  const ids = orderedFields(fields, fieldOrder).map((field) => field.id);
  const target = index + step;
  if (index < 0 || index >= ids.length || target < 0 || target >= ids.length) return fieldOrder;
  [ids[index], ids[target]] = [ids[target], ids[index]];
  return ids;
}
