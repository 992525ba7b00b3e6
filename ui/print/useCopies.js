// The copies input's shown value and the applied copies, 800 ms apart.
import { useEffect, useMemo, useState } from 'react';
import { createCopiesSetter } from './copies.js';

/** `{ shownCopies, appliedCopies, setCopiesDebounced }`, both values starting from `initial`. */
export function useCopies(initial = 1) {
  const [shownCopies, setShownCopies] = useState(initial);
  const [appliedCopies, setAppliedCopies] = useState(initial);
  const setCopiesDebounced = useMemo(
    () => createCopiesSetter({ show: setShownCopies, apply: setAppliedCopies }),
    [],
  );
  useEffect(() => () => setCopiesDebounced.cancel(), [setCopiesDebounced]);
  return { shownCopies, appliedCopies, setCopiesDebounced };
}
