// The lobby's card columns and the inbox panel at the window widths where the
// layout changes, measured in the real browser engine.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { apiLogin, startHarness } from './harness.mjs';

const LAYOUTS = [
  // width, card columns, widest card, inbox panel
  { width: 1100, columns: 3, maxCardWidth: 400, sheet: false },
  { width: 880, columns: 1, maxCardWidth: 320, sheet: false },
  { width: 640, columns: 1, maxCardWidth: 640, sheet: true },
];

describe('lobby layout', () => {
  let harness;
  let session;
  before(async () => {
    harness = await startHarness();
    const { service } = harness;
    const token = await apiLogin(service, 'admin', service.adminPassword);
    const user = await (await fetch(`${service.url}/api/me`, { headers: { Authorization: `Bearer ${token}` } })).json();
    session = { token, user };
  });
  after(async () => {
    await harness?.stop();
  });

  for (const { width, columns, maxCardWidth, sheet } of LAYOUTS) {
    it(`shows ${columns} column(s) and ${sheet ? 'a bottom sheet' : 'a hanging panel'} at ${width} px`, async () => {
      const height = 800;
      const context = await harness.browser.newContext({ viewport: { width, height } });
      try {
        await context.addInitScript(
          ([address, { token, user }]) => {
            localStorage.setItem('kvn.baseURL', address);
            localStorage.setItem('kvn.token', token);
            localStorage.setItem('kvn.user', JSON.stringify(user));
          },
          [harness.service.url, session],
        );
        const page = await context.newPage();
        await page.goto(harness.service.url);
        await page.getByRole('heading', { name: '选择工作区' }).waitFor();

        const cards = await page.locator('.ws-card').evaluateAll((nodes) =>
          nodes.map((node) => {
            const box = node.getBoundingClientRect();
            return { left: Math.round(box.left), top: Math.round(box.top), width: box.width };
          }),
        );
        assert.equal(cards.length, 3);
        assert.equal(new Set(cards.map((card) => card.top)).size, 3 / columns, 'rows');
        assert.equal(new Set(cards.map((card) => card.left)).size, columns, 'columns');
        for (const card of cards) assert.ok(card.width <= maxCardWidth, `card ${card.width} px wide`);
        if (width === 640) assert.ok(cards[0].width > 560, 'full width on phones');

        await page.getByRole('button', { name: /^信箱/ }).click();
        // Measure where the panel comes to rest, after its entrance animation.
        await page.waitForFunction(() => document.querySelector('.inbox-panel')?.getAnimations().length === 0);
        const panel = await page.getByRole('dialog', { name: '我的信箱' }).boundingBox();
        const header = await page.locator('.header-bar').boundingBox();
        assert.ok(panel.height <= height * 0.7 + 1, `panel ${panel.height} px high`);
        if (sheet) {
          assert.equal(Math.round(panel.width), width);
          assert.equal(Math.round(panel.y + panel.height), height);
        } else {
          assert.equal(Math.round(panel.width), 380);
          assert.ok(panel.y >= header.y + header.height, 'below the header');
          assert.ok(width - (panel.x + panel.width) < 24, 'at the right edge');
        }
      } finally {
        await context.close();
      }
    });
  }
});
