// The root's side of the designer's reports. The root hands the designer a design of its own
// now and then (the restored project state at start-up, a template opened from the folders) and
// otherwise keeps whatever the designer reports. A report the designer made before it took the
// design just handed in comes from its earlier design: taken, it would put that design back over
// the handed one (at start-up on a busy machine: the designer's default card over the user's
// restored design, written to storage and generated from).

/**
 * The design the root keeps after a report. `current`: the root's design; `handedIn`: the
 * design the root last handed the designer (null for none); `next`: the report (a design, or a
 * function of the current one); `takenDesign`: the design the designer had taken when it made
 * the report (undefined when the reporter does not say). A report made before the designer took
 * the design handed in, while that design still stands, leaves it as it is.
 */
export function designAfterReport(current, handedIn, next, takenDesign) {
  const stale = handedIn !== null && current === handedIn && takenDesign !== undefined && takenDesign !== handedIn;
  if (stale) return current;
  return typeof next === 'function' ? next(current) : next;
}
