// The web app as the reference service serves it: it loads cleanly, the global
// style rules and the theme are in force, and the manifest and icons are reachable.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { apiLogin, startHarness } from './harness.mjs';

const MANIFEST = {
  name: 'Korvane · 机器人竞赛项目传承平台',
  short_name: 'Korvane',
  description: '作品库、AI 助手、综测申报与审核，一个平台沉淀机器人竞赛经验。',
  lang: 'zh-CN',
  dir: 'ltr',
  start_url: './',
  scope: './',
  display: 'standalone',
  display_override: ['standalone', 'minimal-ui'],
  orientation: 'any',
  background_color: '#f7f9fd',
  theme_color: '#0b57d0',
  categories: ['education', 'productivity'],
  icons: [
    { src: './icons/icon-192.png', sizes: '192x192', type: 'image/png', purpose: 'any' },
    { src: './icons/icon-512.png', sizes: '512x512', type: 'image/png', purpose: 'any' },
    { src: './icons/icon-maskable-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable' },
  ],
};

const ICONS = [
  ['/icons/favicon-32.png', 32],
  ['/icons/icon-192.png', 192],
  ['/icons/icon-512.png', 512],
  ['/icons/icon-maskable-512.png', 512],
  ['/icons/apple-touch-icon.png', 180],
];

/** Width, height, bit depth and colour type from a PNG's IHDR chunk. */
function pngHeader(bytes) {
  const signature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  assert.deepEqual([...bytes.subarray(0, 8)], signature, 'not a PNG signature');
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  return { width: view.getUint32(16), height: view.getUint32(20), depth: bytes[24], colourType: bytes[25] };
}

const rootStyle = (page, names) =>
  page.evaluate((list) => {
    const style = getComputedStyle(document.documentElement);
    return Object.fromEntries(list.map((name) => [name, style.getPropertyValue(name).trim()]));
  }, names);

const themeApplied = (page) =>
  page.waitForFunction(() => document.documentElement.style.getPropertyValue('--brand') !== '', null, {
    timeout: 10_000,
  });

describe('web app served by the reference service', () => {
  let harness;
  before(async () => {
    harness = await startHarness();
  });
  after(async () => {
    await harness?.stop();
  });

  it('loads without console or page errors', async () => {
    const { context, page, errors } = await harness.open();
    try {
      await page.waitForLoadState('networkidle');
      await page.waitForFunction(() => document.getElementById('root')?.childElementCount > 0);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  it('serves the entry document with hashed bundle and style sheet in the head', async () => {
    const response = await fetch(`${harness.service.url}/`);
    assert.match(response.headers.get('content-type') ?? '', /^text\/html/);
    const html = await response.text();
    const head = html.slice(0, html.indexOf('</head>'));
    assert.match(head, /<script type="module" crossorigin src="\/assets\/index-[\w-]+\.js"><\/script>/);
    assert.match(head, /<link rel="stylesheet" crossorigin href="\/assets\/index-[\w-]+\.css">/);
    assert.match(html, /<body>\s*<div id="root"><\/div>\s*<noscript>[^<]*JavaScript[^<]*<\/noscript>/);
  });

  it('puts the global style rules and the default theme in force', async () => {
    const { context, page } = await harness.open();
    try {
      await themeApplied(page);
      const vars = await rootStyle(page, ['--danger', '--danger-bg', '--ok', '--ok-bg', '--border', '--brand', '--brand-dark', '--brand-tint']);
      assert.deepEqual(vars, {
        '--danger': '#b3261e',
        '--danger-bg': '#fce8e6',
        '--ok': '#146c2e',
        '--ok-bg': '#e6f4ea',
        '--border': '#d5dbe5',
        '--brand': '#0B57D0',
        '--brand-dark': '#0944A2',
        '--brand-tint': '#E2EBF9',
      });
      const root = await page.evaluate(() => {
        const style = getComputedStyle(document.documentElement);
        const body = document.body.getBoundingClientRect();
        return {
          color: style.color,
          fontSize: style.fontSize,
          lineHeight: style.lineHeight,
          boxSizing: getComputedStyle(document.getElementById('root')).boxSizing,
          bodyTallEnough: body.height >= window.innerHeight,
          title: document.title,
        };
      });
      assert.deepEqual(root, {
        color: 'rgb(31, 31, 31)',
        fontSize: '15px',
        lineHeight: '24px',
        boxSizing: 'border-box',
        bodyTallEnough: true,
        title: 'Korvane',
      });
    } finally {
      await context.close();
    }
  });

  it('gives narrow windows finger-sized controls and 16-pixel text fields', async () => {
    const measure = async (width) => {
      const { context, page } = await harness.open({ viewport: { width, height: 900 } });
      try {
        await page.waitForSelector('input[placeholder="请输入用户名"]');
        return await page.evaluate(() => {
          const field = document.querySelector('input[placeholder="请输入用户名"]');
          const buttons = [...document.querySelectorAll('button')].filter((b) => b.offsetParent !== null);
          return {
            fieldFont: getComputedStyle(field).fontSize,
            fieldHeight: field.getBoundingClientRect().height,
            lowestButton: Math.min(...buttons.map((b) => b.getBoundingClientRect().height)),
          };
        });
      } finally {
        await context.close();
      }
    };
    const narrow = await measure(800);
    assert.equal(narrow.fieldFont, '16px');
    assert.ok(narrow.fieldHeight >= 44, `text field ${narrow.fieldHeight}px high`);
    assert.ok(narrow.lowestButton >= 44, `a button is only ${narrow.lowestButton}px high`);
    const wide = await measure(1100);
    assert.notEqual(wide.fieldFont, '16px');
  });

  it('applies a theme colour and club name the administrator saved', async () => {
    const { service } = harness;
    const token = await apiLogin(service, 'admin', service.adminPassword);
    const saved = await fetch(`${service.url}/api/settings`, {
      method: 'PUT',
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
      body: JSON.stringify({ club_name: '星火机甲社', theme_color: '#ff0000', welcome_text: '欢迎' }),
    });
    assert.equal(saved.status, 200);

    const { context, page } = await harness.open();
    try {
      await page.waitForFunction(() => document.title === '星火机甲社', null, { timeout: 10_000 });
      assert.deepEqual(await rootStyle(page, ['--brand', '--brand-dark', '--brand-tint']), {
        '--brand': '#FF0000',
        '--brand-dark': '#C70000',
        '--brand-tint': '#FFE0E0',
      });
    } finally {
      await context.close();
    }
  });

  it('serves the web-app manifest with every field', async () => {
    const response = await fetch(`${harness.service.url}/manifest.webmanifest`);
    assert.equal(response.status, 200);
    assert.deepEqual(JSON.parse(await response.text()), MANIFEST);
  });

  for (const [path, size] of ICONS) {
    it(`serves ${path} as a ${size}x${size} RGBA PNG`, async () => {
      const response = await fetch(harness.service.url + path);
      assert.equal(response.status, 200);
      assert.equal(response.headers.get('content-type'), 'image/png');
      const header = pngHeader(new Uint8Array(await response.arrayBuffer()));
      assert.deepEqual(header, { width: size, height: size, depth: 8, colourType: 6 });
    });
  }
});
