// The native bridge in the running shell: the page's invoke for each operation,
// the key and origin checks, the save dialog (answered by the test configuration,
// and the real one answered by keys), file writes, the message box and opening
// addresses through the system's default handler.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import {
  closeShell,
  openShell,
  otherWindowsOf,
  pressKeys,
  requireBuilt,
  sleep,
  waitFor,
} from './harness.mjs';

const scratch = mkdtempSync(join(process.env.XDG_RUNTIME_DIR ?? '/tmp', 'bridge-'));
const saveDir = join(scratch, 'saved');
const openedLog = join(scratch, 'opened.log');

// A fake default handler for mailto: and https: addresses in the scratch home:
// it records the address instead of launching anything.
function installFakeUrlHandler() {
  const applications = join(process.env.XDG_DATA_HOME, 'applications');
  mkdirSync(applications, { recursive: true });
  const recorder = join(scratch, 'record-url');
  writeFileSync(recorder, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${openedLog}'\n`);
  chmodSync(recorder, 0o755);
  writeFileSync(
    join(applications, 'korvane-e2e-url-recorder.desktop'),
    [
      '[Desktop Entry]',
      'Type=Application',
      'Name=URL recorder',
      `Exec=${recorder} %u`,
      'MimeType=x-scheme-handler/mailto;x-scheme-handler/https;x-scheme-handler/http;',
      'NoDisplay=true',
      '',
    ].join('\n'),
  );
  mkdirSync(process.env.XDG_CONFIG_HOME, { recursive: true });
  writeFileSync(
    join(process.env.XDG_CONFIG_HOME, 'mimeapps.list'),
    [
      '[Default Applications]',
      'x-scheme-handler/mailto=korvane-e2e-url-recorder.desktop',
      'x-scheme-handler/https=korvane-e2e-url-recorder.desktop',
      'x-scheme-handler/http=korvane-e2e-url-recorder.desktop',
      '',
    ].join('\n'),
  );
}

const openedUrls = () => (existsSync(openedLog) ? readFileSync(openedLog, 'utf8').split('\n').filter(Boolean) : []);

// Runs `invoke` in the page and reports { result } or { error } with the text.
// Bytes travel to the page as an array of numbers and become a Uint8Array there.
const INVOKE = `
  const [command, argsValue, options, asBytes] = args;
  try {
    const payload = asBytes ? new Uint8Array(argsValue) : argsValue;
    return { result: await window.__KORVANE__.invoke(command, payload, options ?? undefined) };
  } catch (error) {
    return { error: error instanceof Error ? error.message : 'not an Error: ' + String(error) };
  }`;

const invoke = (shell, command, args, options) =>
  shell.session.executeAsync(INVOKE, [command, args, options ?? null, false]);

const invokeBytes = (shell, command, bytes, options) =>
  shell.session.executeAsync(INVOKE, [command, Array.from(bytes), options ?? null, true]);

const saveAs = (shell, name) => invoke(shell, 'showSaveDialog', { options: { defaultPath: name } });
const writeBytes = (shell, path, bytes) =>
  invokeBytes(shell, 'writeFileBytes', bytes, { headers: { path: encodeURIComponent(path) } });

describe('bridge (save dialog answered by the test configuration)', () => {
  let shell;
  let otherOrigin;

  before(async () => {
    requireBuilt();
    mkdirSync(saveDir, { recursive: true });
    installFakeUrlHandler();
    otherOrigin = createServer((_, response) => {
      response.writeHead(200, { 'Content-Type': 'text/html' });
      response.end('<!doctype html><title>elsewhere</title><p>another origin</p>');
    });
    await new Promise((resolve) => otherOrigin.listen(0, '127.0.0.1', resolve));
    shell = await openShell({ KORVANE_TEST_SAVE_DIR: saveDir });
  });

  after(async () => {
    await closeShell(shell);
    otherOrigin?.close();
  });

  test('the page has the bridge object with invoke only', async () => {
    const shape = await shell.session.execute(
      'return [typeof window.__KORVANE__, Object.keys(window.__KORVANE__), typeof window.__KORVANE__.invoke]',
    );
    assert.deepEqual(shape, ['object', ['invoke'], 'function']);
  });

  test('greet answers one sentence with the name', async () => {
    const { result } = await invoke(shell, 'greet', { name: 'Ada' });
    assert.match(result, /Ada/);
    assert.doesNotMatch(result, /\n/);
  });

  test('a command outside the permission set is refused', async () => {
    for (const command of ['menu.create', 'tray.new', 'showOpenDialog']) {
      assert.deepEqual(await invoke(shell, command, {}), { error: `Command ${command} not allowed by ACL` });
    }
  });

  test('calls without the bridge key are refused on both paths', async () => {
    const answers = await shell.session.executeAsync(`
      const message = JSON.stringify({ key: 'not-the-key-0123456789', command: 'greet', args: { name: 'x' }, headers: {} });
      let viaMessage;
      try { viaMessage = { result: await window.webkit.messageHandlers.korvane.postMessage(message) }; }
      catch (error) { viaMessage = { error: error.message }; }
      const response = await fetch('/__bridge__/greet', { method: 'POST', body: new Uint8Array([1]),
        headers: { 'X-Korvane-Key': 'not-the-key-0123456789' } });
      return { viaMessage, viaScheme: await response.json() };`);
    assert.match(answers.viaMessage.error, /key/);
    assert.equal(answers.viaScheme.ok, false);
    assert.match(answers.viaScheme.error, /key/);
  });

  test('saves bytes to the path the dialog returned, Chinese names included', async () => {
    for (const name of ['report.bin', '机器人 设计报告（终稿）.pdf']) {
      const { result: path } = await saveAs(shell, name);
      assert.equal(path, join(saveDir, name));
      const bytes = Buffer.from(Array.from({ length: 70000 }, (_, i) => (i * 7 + name.length) % 256));
      assert.deepEqual(await writeBytes(shell, path, bytes), { result: null });
      assert.ok(readFileSync(path).equals(bytes), name);
    }
  });

  test('saving over a larger file leaves exactly the new bytes', async () => {
    const { result: path } = await saveAs(shell, 'overwrite.txt');
    writeFileSync(path, 'x'.repeat(5000));
    assert.deepEqual(await writeBytes(shell, path, Buffer.from('short')), { result: null });
    assert.equal(readFileSync(path, 'utf8'), 'short');
  });

  test('a JSON array of numbers is accepted as the body', async () => {
    const { result: path } = await saveAs(shell, 'numbers.bin');
    const answer = await invoke(shell, 'writeFileBytes', [0, 1, 2, 254, 255], {
      headers: { path: encodeURIComponent(path) },
    });
    assert.deepEqual(answer, { result: null });
    assert.deepEqual([...readFileSync(path)], [0, 1, 2, 254, 255]);
  });

  test('a path the dialog did not return is refused and not written', async () => {
    const path = join(saveDir, 'never-chosen.txt');
    const answer = await writeBytes(shell, path, Buffer.from('nope'));
    assert.match(answer.error, /never-chosen\.txt/);
    assert.equal(existsSync(path), false);
    assert.deepEqual(await invokeBytes(shell, 'writeFileBytes', Buffer.from('x'), { headers: {} }), {
      error: 'missing file path',
    });
  });

  test('alert returns at once and shows a native message box', async () => {
    const before = otherWindowsOf(shell.pid, shell.windowId).length;
    const returned = await shell.session.execute("window.alert('上传成功，等待审核'); return 'returned';");
    assert.equal(returned, 'returned');
    await waitFor('the message box', () => otherWindowsOf(shell.pid, shell.windowId).length > before);
  });

  test('openExternalUrl hands allowed addresses to the default handler and refuses the rest', async () => {
    const allowed = ['mailto:feedback@korvane.example', 'https://korvane.example/privacy'];
    for (const url of allowed) assert.deepEqual(await invoke(shell, 'openExternalUrl', { url }), { result: null });
    for (const url of ['korvane.example/privacy', 'file:///etc/passwd', 'javascript:alert(1)']) {
      const { error } = await invoke(shell, 'openExternalUrl', { url });
      assert.ok(error.startsWith(`Not allowed to open url ${url}`), error);
    }
    await waitFor('the handler to record both addresses', () => openedUrls().length >= allowed.length);
    await sleep(300);
    assert.deepEqual(openedUrls().sort(), [...allowed].sort());
  });

  test('a page of another origin gets no bridge and its calls are refused', async () => {
    const { port } = otherOrigin.address();
    await shell.session.navigate(`http://127.0.0.1:${port}/`);
    try {
      const answers = await shell.session.executeAsync(`
        const outcome = { hasBridge: typeof window.__KORVANE__ !== 'undefined' };
        try {
          const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.korvane;
          outcome.viaMessage = handler
            ? { result: await handler.postMessage(JSON.stringify({ key: 'guess-0123456789abcde', command: 'greet', args: { name: 'x' } })) }
            : { error: 'no handler' };
        } catch (error) { outcome.viaMessage = { error: error.message }; }
        try {
          const response = await fetch('korvane://localhost/__bridge__/greet', { method: 'POST', body: new Uint8Array([1]),
            headers: { 'X-Korvane-Key': 'guess-0123456789abcde' } });
          outcome.viaScheme = { result: await response.text() };
        } catch (error) { outcome.viaScheme = { error: String(error) }; }
        return outcome;`);
      assert.equal(answers.hasBridge, false);
      assert.ok(answers.viaMessage.error, JSON.stringify(answers.viaMessage));
      assert.ok(answers.viaScheme.error || !/"ok":\s*true/.test(answers.viaScheme.result), JSON.stringify(answers.viaScheme));
    } finally {
      await shell.session.navigate('korvane://localhost/index.html');
    }
    assert.equal(await shell.session.execute('return typeof window.__KORVANE__'), 'object');
  });
});

describe('bridge (the real save dialog)', () => {
  let shell;

  before(async () => {
    shell = await openShell();
  });

  after(() => closeShell(shell));

  async function answerDialog(keys) {
    await shell.session.execute(`
      window.__saveAnswer = undefined;
      window.__KORVANE__.invoke('showSaveDialog', { options: Object.freeze({ defaultPath: '导出清单.csv' }) })
        .then((path) => { window.__saveAnswer = { path }; }, (error) => { window.__saveAnswer = { error: error.message }; });`);
    const [dialog] = await waitFor('the save dialog', () => {
      const windows = otherWindowsOf(shell.pid, shell.windowId);
      return windows.length ? windows : null;
    });
    // The page keeps running while the dialog is open.
    assert.equal(await shell.session.execute('return 6 * 7'), 42);
    await sleep(500);
    pressKeys(dialog, ...keys);
    return waitFor('the dialog answer', () => shell.session.execute('return window.__saveAnswer'));
  }

  test('Escape cancels: the answer is null and nothing is written', async () => {
    assert.deepEqual(await answerDialog(['Escape']), { path: null });
  });

  test('accepting keeps the suggested name and gives an absolute path', async () => {
    const answer = await answerDialog(['Return']);
    assert.ok(answer.path, JSON.stringify(answer));
    assert.ok(answer.path.startsWith('/'), answer.path);
    assert.ok(answer.path.endsWith('/导出清单.csv'), answer.path);
  });
});
