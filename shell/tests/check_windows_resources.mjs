// Reads a compiled .res file and checks the executable's resources: the version
// record's fields and numbers, the icon group (7 sizes, 32 bits per pixel) and the
// manifest's Common Controls 6 dependency. Exits non-zero listing every failure.
import { readFileSync } from 'node:fs';
import assert from 'node:assert/strict';

const RT_ICON = 3;
const RT_GROUP_ICON = 14;
const RT_VERSION = 16;
const RT_MANIFEST = 24;

function readId(buf, offset) {
  if (buf.readUInt16LE(offset) === 0xffff) return { id: buf.readUInt16LE(offset + 2), next: offset + 4 };
  let end = offset;
  while (buf.readUInt16LE(end) !== 0) end += 2;
  return { id: buf.toString('utf16le', offset, end), next: end + 2 };
}

function readResources(buf) {
  const resources = [];
  let offset = 0;
  while (offset + 8 <= buf.length) {
    const dataSize = buf.readUInt32LE(offset);
    const headerSize = buf.readUInt32LE(offset + 4);
    const type = readId(buf, offset + 8);
    const name = readId(buf, type.next);
    const data = buf.subarray(offset + headerSize, offset + headerSize + dataSize);
    if (dataSize > 0) resources.push({ type: type.id, name: name.id, data });
    offset += headerSize + dataSize;
    offset = (offset + 3) & ~3;
  }
  return resources;
}

function iconImageSize(data) {
  if (data.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]))) {
    // PNG: IHDR width, height; bit depth 8 and colour type 6 (RGBA) make 32 bpp.
    const bpp = data[24] === 8 && data[25] === 6 ? 32 : -1;
    return { width: data.readUInt32BE(16), height: data.readUInt32BE(20), bpp };
  }
  // BITMAPINFOHEADER: the height counts the colour and the mask rows.
  return { width: data.readInt32LE(4), height: data.readInt32LE(8) / 2, bpp: data.readUInt16LE(14) };
}

const failures = [];
function check(name, fn) {
  try {
    fn();
    console.log(`ok   ${name}`);
  } catch (error) {
    failures.push(name);
    console.log(`FAIL ${name}: ${error.message}`);
  }
}

const resources = readResources(readFileSync(process.argv[2]));
const ofType = (type) => resources.filter((r) => r.type === type);
const sizes = [16, 24, 32, 48, 64, 128, 256];

check('icon images: 7 sizes at 32 bits per pixel', () => {
  const icons = ofType(RT_ICON).map((r) => iconImageSize(r.data));
  assert.deepEqual(icons.map((i) => i.width).sort((a, b) => a - b), sizes);
  for (const icon of icons) {
    assert.equal(icon.height, icon.width);
    assert.equal(icon.bpp, 32);
  }
});

check('icon group: one group of 7 entries at 32 bits per pixel', () => {
  const groups = ofType(RT_GROUP_ICON);
  assert.equal(groups.length, 1);
  const data = groups[0].data;
  assert.equal(data.readUInt16LE(2), 1); // icon, not cursor
  const count = data.readUInt16LE(4);
  assert.equal(count, 7);
  const widths = [];
  for (let i = 0; i < count; i++) {
    const entry = 6 + i * 14;
    widths.push(data[entry] || 256);
    assert.equal(data.readUInt16LE(entry + 6), 32);
  }
  assert.deepEqual(widths.sort((a, b) => a - b), sizes);
});

check('version record: numbers 0.4.0.0', () => {
  const versions = ofType(RT_VERSION);
  assert.equal(versions.length, 1);
  const data = versions[0].data;
  const fixed = data.indexOf(Buffer.from([0xbd, 0x04, 0xef, 0xfe]));
  assert.ok(fixed > 0, 'VS_FIXEDFILEINFO signature');
  const word = (i) => data.readUInt32LE(fixed + 4 * i);
  assert.deepEqual([word(2), word(3)], [(0 << 16) | 4, (0 << 16) | 0], 'file version');
  assert.deepEqual([word(4), word(5)], [(0 << 16) | 4, (0 << 16) | 0], 'product version');
  assert.equal(word(9), 1, 'file type application');
});

check('version record: texts', () => {
  const text = ofType(RT_VERSION)[0].data.toString('utf16le');
  const fields = {
    CompanyName: 'korvane',
    FileDescription: 'Korvane',
    ProductName: 'Korvane',
    FileVersion: '0.4.0',
    ProductVersion: '0.4.0',
  };
  for (const [key, value] of Object.entries(fields)) {
    // Each value follows its key's NUL terminator and DWORD padding.
    const match = new RegExp(`${key}\\0+([^\\0]*)\\0`).exec(text);
    assert.ok(match, `${key} present`);
    assert.equal(match[1], value, key);
  }
});

check('manifest: Common Controls 6 dependency', () => {
  const manifests = ofType(RT_MANIFEST);
  assert.equal(manifests.length, 1);
  assert.equal(manifests[0].name, 1);
  const xml = manifests[0].data.toString('utf8');
  assert.match(xml, /name="Microsoft\.Windows\.Common-Controls"/);
  assert.match(xml, /version="6\.0\.0\.0"/);
});

if (failures.length) {
  console.log(`${failures.length} check(s) failed`);
  process.exit(1);
}
