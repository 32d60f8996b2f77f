// The test configuration of the shell driven through WebDriver: the window, the
// embedded client files, local storage and closing.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import {
  closeShell,
  displaySize,
  distFiles,
  entryDocumentMeta,
  isAlive,
  openShell,
  requireBuilt,
  waitFor,
  windowGeometry,
  windowMinSize,
  windowName,
} from './harness.mjs';

const EXPECTED_TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};
const typeOf = (key) => EXPECTED_TYPES[key.slice(key.lastIndexOf('.'))];
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// Fetches `paths` from the page and reports status, type and a digest of each body.
const FETCH_ALL = `
  const [paths] = args;
  const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
  const results = [];
  for (const path of paths) {
    const response = await fetch(path);
    const body = await response.arrayBuffer();
    results.push({ path, status: response.status, type: response.headers.get('content-type'),
                   size: body.byteLength, digest: hex(await crypto.subtle.digest('SHA-256', body)) });
  }
  return results;`;

describe('shell window (test configuration)', () => {
  let shell;

  before(async () => {
    requireBuilt();
    shell = await openShell();
  });

  after(() => closeShell(shell));

  test('the session names the application', () => {
    assert.equal(shell.session.capabilities.browserName, 'Korvane');
  });

  test('opens centred on the screen at an inner size of 1100 x 850, titled Korvane', async () => {
    const screen = displaySize();
    const geometry = windowGeometry(shell.windowId);
    assert.deepEqual(
      { width: geometry.width, height: geometry.height },
      { width: 1100, height: 850 },
    );
    assert.equal(geometry.x, Math.floor((screen.width - 1100) / 2));
    assert.equal(geometry.y, Math.floor((screen.height - 850) / 2));
    assert.equal(windowName(shell.windowId), 'Korvane');
    const [innerWidth, innerHeight] = await shell.session.execute('return [innerWidth, innerHeight]');
    assert.deepEqual([innerWidth, innerHeight], [1100, 850]);
  });

  test('shows the embedded entry document and runs its module script', async () => {
    assert.equal(await shell.session.currentUrl(), 'korvane://localhost/index.html');
    const page = await shell.session.execute(`return {
      lang: document.documentElement.lang,
      meta: Object.fromEntries(Array.from(document.querySelectorAll('meta[name]'), (m) => [m.name, m.content])),
      secure: isSecureContext,
      moduleScripts: Array.from(document.querySelectorAll('script[type=module]'), (s) => s.src),
    }`);
    assert.equal(page.lang, 'zh-CN');
    assert.deepEqual(page.meta, entryDocumentMeta());
    assert.equal(page.secure, true);
    assert.ok(page.moduleScripts.length > 0);
    for (const src of page.moduleScripts) assert.match(src, /^korvane:\/\/localhost\/assets\/.+\.js$/);
    // The client mounts its root view into #root once its module has run.
    await waitFor('the client to render into #root', () =>
      shell.session.execute("return document.getElementById('root').childElementCount > 0"),
    );
  });

  test('serves every built file with its own bytes and content type', async () => {
    const files = distFiles();
    const results = await shell.session.executeAsync(FETCH_ALL, [files.map((f) => f.key)]);
    for (const [i, file] of files.entries()) {
      const result = results[i];
      assert.equal(result.status, 200, file.key);
      assert.equal(result.size, file.bytes.length, file.key);
      assert.equal(result.digest, sha256(file.bytes), file.key);
      if (typeOf(file.key)) assert.equal(result.type, typeOf(file.key), file.key);
    }
  });

  test('answers unknown paths, queries and fragments with the entry document as HTML', async () => {
    const index = distFiles().find((f) => f.key === '/index.html');
    const paths = ['/', '/index.html?x=1#top', '/library/projects/7', '/icons/not-there.png'];
    const results = await shell.session.executeAsync(FETCH_ALL, [paths]);
    for (const result of results) {
      assert.equal(result.status, 200, result.path);
      assert.equal(result.type, 'text/html', result.path);
      assert.equal(result.digest, sha256(index.bytes), result.path);
    }
  });

  test('refuses to become smaller than 900 x 700 and can grow', async () => {
    assert.deepEqual(windowMinSize(shell.windowId), { width: 900, height: 700 });
    await shell.session.setWindowRect({ width: 500, height: 400 });
    const shrunk = await shell.session.execute('return [innerWidth, innerHeight]');
    assert.deepEqual(shrunk, [900, 700]);
    const screen = displaySize();
    await shell.session.setWindowRect({ width: screen.width, height: screen.height });
    const grown = await shell.session.execute('return [innerWidth, innerHeight]');
    assert.deepEqual(grown, [screen.width, screen.height]);
    await shell.session.setWindowRect({ width: 1100, height: 850 });
  });

  test('closing the window ends the process', async () => {
    await shell.session.execute("localStorage.setItem('kvn.e2e', 'kept'); sessionStorage.setItem('kvn.e2e', 'gone')");
    await shell.session.closeWindow().catch(() => {});
    await waitFor('the shell process to end', () => !isAlive(shell.pid), 10000);
  });
});

describe('shell restart', () => {
  test('keeps local storage and starts with empty session storage', async () => {
    const shell = await openShell();
    try {
      const stored = await shell.session.execute(
        "return [localStorage.getItem('kvn.e2e'), sessionStorage.getItem('kvn.e2e')]",
      );
      assert.deepEqual(stored, ['kept', null]);
    } finally {
      await closeShell(shell);
    }
  });
});
