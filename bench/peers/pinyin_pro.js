// The peer of the per-character ruby benchmark: the npm package pinyin-pro converting the same N characters
// (the 32-bit LCG text of book_scale_bench) to tone-marked readings, one per character, once unreported and once
// measured. Prints one JSON line: the measured call's CPU time and the process's peak resident memory.
//
//   node bench/peers/pinyin_pro.js N [MODULE_DIR]
// MODULE_DIR is the folder pinyin-pro was installed into (default /work/scratch/peer, or $PINYIN_PRO_DIR).
// Exits with 77 and says so when the package is not installed there.
'use strict';
const path = require('path');

const n = Number(process.argv[2]);
if (!Number.isInteger(n) || n <= 0) {
  console.error('usage: node pinyin_pro.js N [MODULE_DIR]');
  process.exit(2);
}
const dir = process.argv[3] || process.env.PINYIN_PRO_DIR || '/work/scratch/peer';
let pinyin;
try {
  ({ pinyin } = require(require.resolve('pinyin-pro', { paths: [dir] })));
} catch (e) {
  console.error(`pinyin-pro is not installed in ${dir}: skipped (cd ${dir} && npm install pinyin-pro)`);
  process.exit(77);
}

// The text: one character of U+4E00..U+9FA5 per step of the LCG, and its FNV-1a hash over the code points.
const codes = new Array(n);
let seed = 20200101;
let hash = 2166136261;
for (let i = 0; i < n; ++i) {
  seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
  const c = 0x4e00 + ((seed >>> 8) % (0x9fa5 - 0x4e00 + 1));
  codes[i] = c;
  hash = Math.imul((hash ^ c) >>> 0, 16777619) >>> 0;
}
const text = codes.map((c) => String.fromCharCode(c)).join('');

// One call unreported first, so that the call measured runs warm (compiled, its tables read), as ours does.
pinyin(text, { toneType: 'symbol', type: 'array' });
const before = process.cpuUsage();
const wallBefore = process.hrtime.bigint();
const readings = pinyin(text, { toneType: 'symbol', type: 'array' });
const wall = Number(process.hrtime.bigint() - wallBefore) / 1e6;
const cpu = process.cpuUsage(before);
if (readings.length !== n) {
  console.error(`pinyin-pro gave ${readings.length} readings for ${n} characters`);
  process.exit(1);
}
console.log(JSON.stringify({
  case: 'ruby', side: 'pinyin-pro', size: n,
  cpu_ms: (cpu.user + cpu.system) / 1e3, wall_ms: wall, items: readings.length,
  peak_mib: process.resourceUsage().maxRSS / 1024, text_hash: String(hash),
}));
