// Browser end-to-end harness: starts the built reference service with a fresh
// data folder on a free port, serving the built client, and drives Debian's
// Chromium through playwright-core against it.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const ROOT = resolve(fileURLToPath(new URL('../..', import.meta.url)));
export const SERVICE_BINARY = process.env.KORVANE_SERVICE_BINARY ?? join(ROOT, 'build/server/korvane-service');
export const WEB_DIR = join(ROOT, 'dist');
export const CHROMIUM = process.env.KORVANE_CHROMIUM ?? '/usr/bin/chromium';
export const CHROMIUM_ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

const READY_TIMEOUT_MS = 20_000;

/** A port that was free a moment ago on the loopback interface. */
export function freePort() {
  return new Promise((resolvePort, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolvePort(port));
    });
  });
}

/**
 * Starts korvane-service and waits for its "listening" line on standard error.
 * Resolves with { url, dataDir, adminPassword, stderr(), stop() }.
 */
export async function startService({ inviteCodes = [], tokenTtl, extraArgs = [] } = {}) {
  if (!existsSync(SERVICE_BINARY)) {
    throw new Error(`${SERVICE_BINARY} is missing: build it first (make build)`);
  }
  if (!existsSync(join(WEB_DIR, 'index.html'))) {
    throw new Error(`${WEB_DIR}/index.html is missing: build the client first (npx vite build)`);
  }
  const dataDir = await mkdtemp(join(tmpdir(), 'korvane-e2e-'));
  const port = await freePort();
  const args = ['--listen', `127.0.0.1:${port}`, '--data', dataDir, '--web', WEB_DIR];
  for (const code of inviteCodes) args.push('--invite-code', code);
  if (tokenTtl !== undefined) args.push('--token-ttl', String(tokenTtl));
  args.push(...extraArgs);

  const child = spawn(SERVICE_BINARY, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  const exited = new Promise((resolveExit) => child.once('exit', (code, signal) => resolveExit({ code, signal })));

  const url = await new Promise((resolveUrl, reject) => {
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error(`korvane-service did not report listening within ${READY_TIMEOUT_MS} ms:\n${log}`));
    }, READY_TIMEOUT_MS);
    child.stderr.setEncoding('utf8');
    child.stderr.on('data', (chunk) => {
      log += chunk;
      const ready = /korvane-service listening on (http:\/\/\S+)/.exec(log);
      if (ready) {
        clearTimeout(timer);
        resolveUrl(ready[1].replace(/\/+$/, ''));
      }
    });
    child.once('error', (error) => {
      clearTimeout(timer);
      reject(error);
    });
    exited.then(({ code, signal }) => {
      clearTimeout(timer);
      reject(new Error(`korvane-service ended early (${code ?? signal}):\n${log}`));
    });
  });

  const adminPassword = (await readFile(join(dataDir, 'initial-admin-password'), 'utf8')).trim();

  async function stop() {
    if (child.exitCode === null && child.signalCode === null) {
      child.kill('SIGTERM');
      const killer = setTimeout(() => child.kill('SIGKILL'), 5000);
      await exited;
      clearTimeout(killer);
    }
    await rm(dataDir, { recursive: true, force: true });
  }

  return { url, dataDir, adminPassword, process: child, stderr: () => log, stop };
}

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

/** Signs in through the API and returns the token, for arranging test data. */
export async function apiLogin(service, username, password) {
  const response = await fetch(`${service.url}/api/auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ username, password }),
  });
  if (!response.ok) throw new Error(`login as ${username} failed: HTTP ${response.status}`);
  return (await response.json()).token;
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
