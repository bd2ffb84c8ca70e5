// SPDX-License-Identifier: MIT

// The page's home-screen icon, drawn at build time as a PNG of any size: a
// pale leaf with its vein on the page's green, the leaf inside the middle
// 80 % so that a phone may cut the icon to any shape ("maskable"). Only
// Node's own zlib is used; the same size always gives the same bytes.

import zlib from 'node:zlib';

const kGreen = [0x2f, 0x7d, 0x4a];
const kLeaf = [0xf6, 0xf4, 0xee];
const kVein = [0x2e, 0x7d, 0x4f];
// Each pixel is the average of this many samples a side, for smooth edges.
const kSamples = 4;

// Where a point of the unit square lies: 'leaf', 'vein' or the background.
// The leaf is where two discs overlap, its axis the diagonal from the lower
// left to the upper right.
function paint(x, y) {
  // Along the axis (u, from -1 to 1 over the leaf) and across it (v).
  const u = (x - 0.5 + (0.5 - y)) / Math.SQRT2 / 0.3;
  const v = (x - 0.5 - (0.5 - y)) / Math.SQRT2 / 0.3;
  const radius = 1.25;
  const offset = Math.sqrt(radius * radius - 1);  // the discs meet at u = ±1
  const inLeaf = Math.hypot(u, v - offset) < radius && Math.hypot(u, v + offset) < radius;
  if (inLeaf) {
    return Math.abs(v) < 0.045 && Math.abs(u) < 0.85 ? kVein : kLeaf;
  }
  // The stalk, on from the leaf's lower end.
  if (u < -0.95 && u > -1.3 && Math.abs(v) < 0.05) {
    return kLeaf;
  }
  return kGreen;
}

function crc32(bytes) {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let bit = 0; bit < 8; ++bit) {
      crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
    }
  }
  return ~crc >>> 0;
}

function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const check = Buffer.alloc(4);
  check.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, check]);
}

export function makeIcon(size) {
  const rows = Buffer.alloc((size * 3 + 1) * size);
  for (let row = 0; row < size; ++row) {
    const start = row * (size * 3 + 1);
    rows[start] = 0;  // no filter
    for (let column = 0; column < size; ++column) {
      const sum = [0, 0, 0];
      for (let i = 0; i < kSamples; ++i) {
        for (let j = 0; j < kSamples; ++j) {
          const colour = paint((column + (j + 0.5) / kSamples) / size,
              (row + (i + 0.5) / kSamples) / size);
          for (let c = 0; c < 3; ++c) {
            sum[c] += colour[c];
          }
        }
      }
      for (let c = 0; c < 3; ++c) {
        rows[start + 1 + column * 3 + c] = Math.round(sum[c] / (kSamples * kSamples));
      }
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits a channel
  header[9] = 2;  // truecolour
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(rows, {level: 9})),
    chunk('IEND', Buffer.alloc(0))]);
}
