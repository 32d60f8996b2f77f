// Browser end-to-end harness: the built reference service (../service.mjs)
// serving the built client, and Debian's Chromium driven through playwright-core
// against it.
import { chromium } from 'playwright-core';
import { startService } from '../service.mjs';

export { ROOT, SERVICE_BINARY, WEB_DIR, apiLogin, apiRegister, freePort, startService } from '../service.mjs';
export const CHROMIUM = process.env.KORVANE_CHROMIUM ?? '/usr/bin/chromium';
export const CHROMIUM_ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/** Headless Chromium with a fresh profile (playwright-core makes a new one per launch). */
export function launchBrowser() {
  return chromium.launch({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_ARGS });
}

/**
 * Opens `path` of the service in a new browser context whose page has
 * kvn.baseURL set to the service address before any page script runs (unless a
 * value is already stored). Console errors and page errors are collected in `errors`.
 */
export async function openApp(browser, service, { path = '/', viewport } = {}) {
  const context = await browser.newContext(viewport ? { viewport } : {});
  await context.addInitScript((address) => {
    try {
      if (localStorage.getItem('kvn.baseURL') === null) localStorage.setItem('kvn.baseURL', address);
    } catch {
      // Storage blocked: the page then talks to its built-in address.
    }
  }, service.url);
  const page = await context.newPage();
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(`page: ${error.message}`));
  await page.goto(service.url + path);
  return { context, page, errors };
}

/** Service and browser together; `stop` ends both. */
export async function startHarness(options = {}) {
  const service = await startService(options);
  let browser;
  try {
    browser = await launchBrowser();
  } catch (error) {
    await service.stop();
    throw error;
  }
  return {
    service,
    browser,
    open: (openOptions) => openApp(browser, service, openOptions),
    async stop() {
      await browser.close().catch(() => {});
      await service.stop();
    },
  };
}
