// Whether an offered version is newer than ours: digit runs compare as numbers, so 1.0.10 and
// 1.1.0 are newer than 1.0.6; letter case and accents are ignored.

export function isNewerVersion(offered, current) {
  if (typeof offered !== 'string' || offered === '') return false;
  return offered.localeCompare(String(current), undefined, { numeric: true, sensitivity: 'base' }) > 0;
}
