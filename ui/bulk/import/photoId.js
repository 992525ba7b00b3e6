// The `id` of a gallery photo: the current time in milliseconds, moved on past the last id
// given out, so that no two photos share one, also when two batches finish in the same
// millisecond or a reload lists a folder while a batch is under way.
let lastPhotoId = 0;

export function newPhotoId(now = Date.now()) {
  lastPhotoId = Math.max(now, lastPhotoId + 1);
  return lastPhotoId;
}
