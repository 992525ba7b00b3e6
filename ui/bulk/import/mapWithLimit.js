// Runs `work` for every item with at most `limit` under way at once, and resolves when all
// have ended. Each item's own failure is its `work`'s business: one that rejects still
// frees its place, and the rejection is passed on only after every item has ended.
export async function mapWithLimit(items, limit, work) {
  const list = Array.from(items);
  let next = 0;
  let firstError = null;
  async function lane() {
    while (next < list.length) {
      const index = next;
      next += 1;
      try {
        await work(list[index], index);
      } catch (error) {
        firstError ??= error;
      }
    }
  }
  const lanes = Math.max(1, Math.min(limit, list.length));
  await Promise.all(Array.from({ length: lanes }, lane));
  if (firstError) throw firstError;
}
