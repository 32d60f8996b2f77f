// Draws the Korvane application icon (a white "K" on the brand gradient) and
// writes every icon file the client and the shell carry. The outputs are
// committed; run `node scripts/make-icons.mjs` only when the artwork changes.
import { deflateSync } from 'node:zlib';
import { writeFileSync, mkdirSync } from 'node:fs';

const TOP = [0x0b, 0x57, 0xd0];
const BOTTOM = [0x08, 0x42, 0xa0];
// Strokes of the letter in unit coordinates: [x1, y1, x2, y2].
const STROKES = [
  [0.35, 0.26, 0.35, 0.74],
  [0.39, 0.53, 0.67, 0.26],
  [0.46, 0.46, 0.69, 0.74],
];
const HALF_WIDTH = 0.058;

function distanceToSegment(px, py, [x1, y1, x2, y2]) {
  const dx = x2 - x1, dy = y2 - y1;
  const t = Math.max(0, Math.min(1, ((px - x1) * dx + (py - y1) * dy) / (dx * dx + dy * dy)));
  return Math.hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

/** Renders the icon as opaque RGBA pixels; `glyphScale` shrinks the letter about the centre. */
function render(size, glyphScale = 1) {
  const pixels = Buffer.alloc(size * size * 4);
  const samples = 4;
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      let covered = 0;
      for (let sy = 0; sy < samples; sy++) {
        for (let sx = 0; sx < samples; sx++) {
          const u = 0.5 + ((x + (sx + 0.5) / samples) / size - 0.5) / glyphScale;
          const v = 0.5 + ((y + (sy + 0.5) / samples) / size - 0.5) / glyphScale;
          if (STROKES.some((s) => distanceToSegment(u, v, s) <= HALF_WIDTH)) covered++;
        }
      }
      const coverage = covered / (samples * samples);
      const t = (x + y) / (2 * size);
      const offset = (y * size + x) * 4;
      for (let c = 0; c < 3; c++) {
        const background = TOP[c] + (BOTTOM[c] - TOP[c]) * t;
        pixels[offset + c] = Math.round(background + (255 - background) * coverage);
      }
      pixels[offset + 3] = 255;
    }
  }
  return pixels;
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

/** PNG, 8 bits per channel, RGBA. */
function png(size, pixels) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8; // bit depth
  header[9] = 6; // colour type RGBA
  const raw = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) pixels.copy(raw, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

/** 32 bpp device-independent bitmap as stored inside an ICO entry. */
function icoBitmap(size, pixels) {
  const header = Buffer.alloc(40);
  header.writeUInt32LE(40, 0);
  header.writeInt32LE(size, 4);
  header.writeInt32LE(size * 2, 8); // colour plus mask rows
  header.writeUInt16LE(1, 12);
  header.writeUInt16LE(32, 14);
  const colour = Buffer.alloc(size * size * 4);
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const from = ((size - 1 - y) * size + x) * 4;
      const to = (y * size + x) * 4;
      colour[to] = pixels[from + 2];
      colour[to + 1] = pixels[from + 1];
      colour[to + 2] = pixels[from];
      colour[to + 3] = pixels[from + 3];
    }
  }
  const maskRow = Math.ceil(size / 32) * 4;
  return Buffer.concat([header, colour, Buffer.alloc(maskRow * size)]);
}

function ico(sizes) {
  const images = sizes.map((s) => (s >= 256 ? png(s, render(s)) : icoBitmap(s, render(s))));
  const directory = Buffer.alloc(6 + 16 * sizes.length);
  directory.writeUInt16LE(1, 2);
  directory.writeUInt16LE(sizes.length, 4);
  let offset = directory.length;
  sizes.forEach((s, i) => {
    const entry = 6 + 16 * i;
    directory[entry] = s >= 256 ? 0 : s;
    directory[entry + 1] = s >= 256 ? 0 : s;
    directory.writeUInt16LE(1, entry + 4);
    directory.writeUInt16LE(32, entry + 6);
    directory.writeUInt32LE(images[i].length, entry + 8);
    directory.writeUInt32LE(offset, entry + 12);
    offset += images[i].length;
  });
  return Buffer.concat([directory, ...images]);
}

function icns(entries) {
  const parts = entries.map(([type, size]) => {
    const data = png(size, render(size));
    const head = Buffer.alloc(8);
    head.write(type, 0, 'ascii');
    head.writeUInt32BE(data.length + 8, 4);
    return Buffer.concat([head, data]);
  });
  const body = Buffer.concat(parts);
  const head = Buffer.alloc(8);
  head.write('icns', 0, 'ascii');
  head.writeUInt32BE(body.length + 8, 4);
  return Buffer.concat([head, body]);
}

const root = new URL('..', import.meta.url).pathname;
const write = (path, bytes) => {
  mkdirSync(root + path.slice(0, path.lastIndexOf('/')), { recursive: true });
  writeFileSync(root + path, bytes);
};

write('client/public/icons/favicon-32.png', png(32, render(32)));
write('client/public/icons/icon-192.png', png(192, render(192)));
write('client/public/icons/icon-512.png', png(512, render(512)));
write('client/public/icons/icon-maskable-512.png', png(512, render(512, 0.8)));
write('client/public/icons/apple-touch-icon.png', png(180, render(180)));

write('shell/icons/16x16.png', png(16, render(16)));
write('shell/icons/32x32.png', png(32, render(32)));
write('shell/icons/128x128.png', png(128, render(128)));
write('shell/icons/128x128@2x.png', png(256, render(256)));
write('shell/icons/icon.ico', ico([16, 24, 32, 48, 64, 128, 256]));
write('shell/icons/icon.icns', icns([['icp4', 16], ['icp5', 32], ['ic07', 128], ['ic08', 256], ['ic09', 512]]));
