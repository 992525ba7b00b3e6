// A bounded store of pictures made from their sources (a decoded photo, a drawn
// barcode): the same key gives the same answer without making it again, and the
// least recently used answer leaves first so memory stays bounded over a long list.

/** A store of at most `limit` answers. `get(key, make)` gives the kept answer or keeps `make()`. */
export function createKeptPictures(limit) {
  const kept = new Map();
  return {
    get(key, make) {
      if (kept.has(key)) {
        const answer = kept.get(key);
        kept.delete(key);
        kept.set(key, answer);
        return answer;
      }
      const answer = make();
      if (kept.size >= limit) kept.delete(kept.keys().next().value);
      kept.set(key, answer);
      return answer;
    },
    /** Forgets one answer (a picture that failed, so that the next call tries again). */
    forget(key) {
      kept.delete(key);
    },
    get size() {
      return kept.size;
    },
  };
}
