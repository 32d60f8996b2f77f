// Prints the built client's script and style-sheet sizes (raw and Brotli)
// against the budget, and the time from navigation to an interactive sign-in
// screen relative to a blank page, both measured in headless Chromium.
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { brotliCompressSync } from 'node:zlib';
import { ROOT, SERVICE_BINARY, launchBrowser, startService } from '../../e2e/browser/harness.mjs';

const DIST = join(ROOT, 'dist');
const BUDGET = { js: 110 * 1024, css: 36 * 1024 };
const RUNS = Number(process.env.BENCH_RUNS ?? 7);
const TIME_GOAL = 1.5;

const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

function printSizes() {
  const assets = join(DIST, 'assets');
  if (!existsSync(assets)) {
    console.log('client sizes: dist/assets is missing (build the client first)');
    return;
  }
  for (const kind of ['js', 'css']) {
    const files = readdirSync(assets).filter((name) => name.endsWith(`.${kind}`));
    let raw = 0;
    let brotli = 0;
    for (const name of files) {
      const bytes = readFileSync(join(assets, name));
      raw += bytes.length;
      brotli += brotliCompressSync(bytes).length;
    }
    const verdict = raw < BUDGET[kind] ? 'within budget' : 'OVER BUDGET';
    console.log(
      `${kind === 'js' ? 'script     ' : 'style sheet'}: ${kib(raw)} raw, ${kib(brotli)} Brotli ` +
        `(${files.length} file${files.length === 1 ? '' : 's'}); budget ${kib(BUDGET[kind])}: ${verdict}`,
    );
  }
}

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

const BLANK_PAGE =
  '<!doctype html><html lang="zh-CN"><head><meta charset="UTF-8"><title>blank</title></head><body></body></html>';

/**
 * Serves the built client and, at /__blank, an empty document from the same
 * server, so that the two pages differ only in what the client itself costs.
 */
function serveClient() {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (path === '/__blank') {
      response.writeHead(200, { 'Content-Type': CONTENT_TYPES['.html'] }).end(BLANK_PAGE);
      return;
    }
    if (path.startsWith('/api/')) {
      response.writeHead(404, { 'Content-Type': 'application/json' }).end('{"detail":"not here"}');
      return;
    }
    let file = join(DIST, path);
    if (!file.startsWith(DIST) || !existsSync(file) || statSync(file).isDirectory()) file = join(DIST, 'index.html');
    response.writeHead(200, { 'Content-Type': CONTENT_TYPES[extname(file)] ?? 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () =>
      resolve({ url: `http://127.0.0.1:${server.address().port}`, stop: () => new Promise((r) => server.close(r)) }),
    ),
  );
}

// Runs in the page before its own scripts: records, relative to the start of
// navigation, the first moment at which the page counts as ready.
function readinessProbe({ kind, address }) {
  if (address && localStorage.getItem('kvn.baseURL') === null) localStorage.setItem('kvn.baseURL', address);
  const ready = () => {
    if (kind === 'blank') return document.readyState !== 'loading' && document.body !== null;
    const button = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === '登 录');
    const username = document.querySelector('input[placeholder="请输入用户名"]');
    return Boolean(button && !button.disabled && username && !username.disabled && username.offsetParent !== null);
  };
  const check = () => {
    if (window.__readyAt !== undefined) return;
    if (ready()) window.__readyAt = performance.now();
    else requestAnimationFrame(check);
  };
  document.addEventListener('readystatechange', check);
  new MutationObserver(check).observe(document, { childList: true, subtree: true, attributes: true });
  check();
}

async function timeToReady(browser, url, kind, address) {
  const context = await browser.newContext();
  try {
    await context.addInitScript(readinessProbe, { kind, address });
    const page = await context.newPage();
    const requested = Date.now();
    await page.goto(url, { waitUntil: 'commit' });
    await page.waitForFunction(() => window.__readyAt !== undefined, null, { timeout: 20_000 });
    // In-page time counts from the document's navigation start; the wall-clock
    // figure also counts the browser's own work before it (new page, request set-up).
    const { readyAt, timeOrigin } = await page.evaluate(() => ({
      readyAt: window.__readyAt,
      timeOrigin: performance.timeOrigin,
    }));
    return { inPage: readyAt, wall: timeOrigin + readyAt - requested };
  } finally {
    await context.close();
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

async function printSignInTime() {
  if (!existsSync(join(DIST, 'index.html'))) {
    console.log('sign-in time: dist/index.html is missing (build the client first)');
    return;
  }
  // The service, when built, answers the client's settings request as it would in use.
  const service = existsSync(SERVICE_BINARY) ? await startService() : null;
  const client = await serveClient();
  const apiAddress = service?.url ?? client.url;
  const appUrl = `${client.url}/`;
  const blankUrl = `${client.url}/__blank`;
  const browser = await launchBrowser();
  try {
    // One warm-up of each so that the browser's own start-up costs count for neither.
    await timeToReady(browser, blankUrl, 'blank');
    await timeToReady(browser, appUrl, 'signin', apiAddress);
    const blankTimes = [];
    const appTimes = [];
    for (let run = 0; run < RUNS; run += 1) {
      blankTimes.push(await timeToReady(browser, blankUrl, 'blank'));
      appTimes.push(await timeToReady(browser, appUrl, 'signin', apiAddress));
    }
    const report = (label, key) => {
      const app = appTimes.map((t) => t[key]);
      const blank = blankTimes.map((t) => t[key]);
      const spread = (values) => `${Math.min(...values).toFixed(0)}-${Math.max(...values).toFixed(0)}`;
      const ratio = median(app) / median(blank);
      console.log(
        `${label}: sign-in interactive ${median(app).toFixed(1)} ms (${spread(app)}), ` +
          `blank page ${median(blank).toFixed(1)} ms (${spread(blank)}), ` +
          `ratio ${ratio.toFixed(2)}x (goal under ${TIME_GOAL}x): ${ratio < TIME_GOAL ? 'met' : 'NOT MET'}`,
      );
    };
    console.log(`time to interactive, median of ${RUNS} (settings from ${service ? 'korvane-service' : 'nowhere'}):`);
    report('  from navigation start (in page)', 'inPage');
    report('  from the navigation request    ', 'wall');
  } catch (error) {
    console.log(`sign-in time: not measured (${error.message.split('\n')[0]})`);
    process.exitCode = 1;
  } finally {
    await browser.close();
    await client.stop();
    await service?.stop();
  }
}

printSizes();
await printSignInTime();
