// Behaviour of the injected page scripts in a scripted DOM (happy-dom), with
// the shell's message handler and scheme replaced by recorders.
// Run: node --test shell/bridge/scripts/page_scripts.test.mjs
import { afterEach, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { Window } from 'happy-dom';

const KEY = 'HelloWorldHelloWorld';
// Small, so that the tests can send bodies of several parts.
const PART_SIZE = 4;
const read = (name) => readFileSync(new URL(name, import.meta.url), 'utf8');

// The same substitution the shell makes (page_scripts.cpp), with test values.
const bridgeSource = read('bridge.js')
  .replaceAll('__KORVANE_OWN_PROTOCOL__', JSON.stringify('korvane:'))
  .replaceAll('__KORVANE_OWN_HOST__', JSON.stringify('localhost'))
  .replaceAll('__KORVANE_KEY__', JSON.stringify(KEY))
  .replaceAll('__KORVANE_HANDLER__', JSON.stringify('korvane'))
  .replaceAll('__KORVANE_BRIDGE_URL__', JSON.stringify('korvane://localhost/__bridge__/'))
  .replaceAll('__KORVANE_KEY_HEADER__', JSON.stringify('X-Korvane-Key'))
  .replaceAll('__KORVANE_FIELD_PREFIX__', JSON.stringify('X-Korvane-Field-'))
  .replaceAll('__KORVANE_PARTED_BODY_COMMAND__', JSON.stringify('writeFileBytes'))
  .replaceAll('__KORVANE_BODY_PART_SIZE__', String(PART_SIZE))
  .replaceAll('__KORVANE_BODY_TRANSFER_HEADER__', JSON.stringify('X-Korvane-Body-Transfer'))
  .replaceAll('__KORVANE_BODY_OFFSET_HEADER__', JSON.stringify('X-Korvane-Body-Offset'))
  .replaceAll('__KORVANE_BODY_LENGTH_HEADER__', JSON.stringify('X-Korvane-Body-Length'));

// A page with the three scripts injected. `reply` answers script messages,
// `answer` answers bridge fetches.
const openWindows = [];
afterEach(async () => {
  for (const window of openWindows.splice(0)) await window.happyDOM.close();
});

// `answer` is the reply to every bridge fetch, or a function of the fetch's
// number (0, 1, ...) returning the reply.
function shellPage({ reply = async () => undefined, answer = { ok: true }, url = 'korvane://localhost/' } = {}) {
  // happy-dom follows links while the click is still travelling (browsers
  // do so only after it); navigation is off so that no test leaves the page.
  const window = new Window({
    url,
    settings: { navigation: { disableChildPageNavigation: true, disableMainFrameNavigation: true } },
  });
  openWindows.push(window);
  const messages = [];
  const fetches = [];
  window.webkit = {
    messageHandlers: {
      korvane: {
        postMessage(text) {
          const message = JSON.parse(text);
          messages.push(message);
          return reply(message);
        },
      },
    },
  };
  window.fetch = async (url, init) => {
    // The body as it is when sent: the caller may reuse its memory afterwards.
    const sent = init.body instanceof ArrayBuffer ? init.body : init.body.buffer;
    const view = init.body instanceof ArrayBuffer ? new Uint8Array(init.body) : init.body;
    fetches.push({ url, init, sentBytes: [...new Uint8Array(sent, view.byteOffset, view.byteLength)] });
    const number = fetches.length - 1;
    return { json: async () => (typeof answer === 'function' ? answer(number) : answer) };
  };
  // Stand-ins for the web view's own dialogs, to see whether they are replaced.
  const ownDialogs = { alert: () => 'own alert', confirm: () => 'own confirm' };
  Object.assign(window, ownDialogs);
  for (const source of [bridgeSource, read('links.js'), read('dialogs.js')]) window.eval(source);
  return { window, messages, fetches, ownDialogs, invoke: (...args) => window.__KORVANE__.invoke(...args) };
}

test('JSON arguments travel as one message with the key and resolve with the reply', async () => {
  const page = shellPage({ reply: async () => '/home/u/a.zip' });
  const result = await page.invoke('showSaveDialog', { options: Object.freeze({ defaultPath: 'a.zip' }) });
  assert.equal(result, '/home/u/a.zip');
  assert.deepEqual(page.messages, [
    { key: KEY, command: 'showSaveDialog', args: { options: { defaultPath: 'a.zip' } }, headers: {} },
  ]);
  assert.equal(page.fetches.length, 0);
});

test('a refused JSON call rejects with an Error carrying the text', async () => {
  const page = shellPage({ reply: async () => Promise.reject('Not allowed to open url x') });
  await assert.rejects(page.invoke('openExternalUrl', { url: 'x' }), (error) => {
    assert.ok(error instanceof page.window.Error);
    assert.equal(error.message, 'Not allowed to open url x');
    return true;
  });
});

test('an array of numbers stays JSON and keeps its fields', async () => {
  const page = shellPage();
  await page.invoke('writeFileBytes', [1, 2, 255], { headers: { path: '%2Ftmp%2Fa' } });
  assert.deepEqual(page.messages[0].args, [1, 2, 255]);
  assert.deepEqual(page.messages[0].headers, { path: '%2Ftmp%2Fa' });
});

for (const [kind, makeBytes] of [
  ['Uint8Array', (window) => new window.Uint8Array([0, 1, 255])],
  ['ArrayBuffer', (window) => new window.Uint8Array([0, 1, 255]).buffer],
]) {
  test(`${kind} arguments travel as a POST body with the key and encoded fields`, async () => {
    const page = shellPage({ answer: { ok: true } });
    const bytes = makeBytes(page.window);
    const path = encodeURIComponent('/home/u/机器人.zip');
    const result = await page.invoke('writeFileBytes', bytes, { headers: { path } });
    assert.equal(result, undefined);
    assert.equal(page.messages.length, 0);
    assert.equal(page.fetches.length, 1);
    const { url, init } = page.fetches[0];
    assert.equal(url, 'korvane://localhost/__bridge__/writeFileBytes');
    assert.equal(init.method, 'POST');
    assert.equal(init.body, bytes);
    assert.deepEqual({ ...init.headers }, {
      'X-Korvane-Key': KEY,
      'X-Korvane-Field-path': encodeURIComponent(path),
    });
  });
}

const partCases = [
  { name: 'a body of several parts', length: 10, parts: [[0, 4], [4, 8], [8, 10]] },
  { name: 'a body of exactly two parts', length: 8, parts: [[0, 4], [4, 8]] },
  { name: 'a body one byte over one part', length: 5, parts: [[0, 4], [4, 5]] },
];

for (const { name, length, parts } of partCases) {
  test(`writeFileBytes sends ${name} one part after the other`, async () => {
    let answered = 0;
    const page = shellPage({ answer: () => ((answered += 1), { ok: true }) });
    // A view into the middle of a larger buffer: only its own bytes travel.
    const buffer = new page.window.Uint8Array(length + 6).map((_, i) => i);
    const bytes = buffer.subarray(3, 3 + length);
    const path = encodeURIComponent('/home/u/机器人.zip');
    const result = await page.invoke('writeFileBytes', bytes, { headers: { path } });

    assert.equal(result, undefined);
    assert.equal(answered, parts.length);
    assert.equal(page.fetches.length, parts.length);
    const transfer = page.fetches[0].init.headers['X-Korvane-Body-Transfer'];
    assert.match(transfer, /^[0-9a-f-]{36}$/);
    page.fetches.forEach(({ url, init, sentBytes }, index) => {
      const [start, end] = parts[index];
      assert.equal(url, 'korvane://localhost/__bridge__/writeFileBytes');
      assert.equal(init.method, 'POST');
      assert.deepEqual(sentBytes, [...bytes.slice(start, end)]);
      assert.deepEqual({ ...init.headers }, {
        'X-Korvane-Key': KEY,
        'X-Korvane-Field-path': encodeURIComponent(path),
        'X-Korvane-Body-Transfer': transfer,
        'X-Korvane-Body-Offset': String(start),
        'X-Korvane-Body-Length': String(length),
      });
    });
  });
}

test('each long body gets its own transfer name', async () => {
  const page = shellPage();
  await page.invoke('writeFileBytes', new page.window.Uint8Array(6), { headers: { path: 'a' } });
  await page.invoke('writeFileBytes', new page.window.ArrayBuffer(6), { headers: { path: 'a' } });
  const names = new Set(page.fetches.map(({ init }) => init.headers['X-Korvane-Body-Transfer']));
  assert.equal(page.fetches.length, 4);
  assert.equal(names.size, 2);
});

test('a refused part rejects the call with its text and sends no further part', async () => {
  const page = shellPage({
    answer: (number) => (number === 1 ? { ok: false, error: 'failed to write bytes to file at path: /a with error: x' } : { ok: true }),
  });
  await assert.rejects(page.invoke('writeFileBytes', new page.window.Uint8Array(13), { headers: { path: 'a' } }), {
    message: 'failed to write bytes to file at path: /a with error: x',
  });
  assert.equal(page.fetches.length, 2);
});

test('long bodies of other commands go whole', async () => {
  const page = shellPage();
  const bytes = new page.window.Uint8Array(9);
  await page.invoke('greet', bytes);
  assert.equal(page.fetches.length, 1);
  assert.equal(page.fetches[0].init.body, bytes);
  assert.equal('X-Korvane-Body-Transfer' in page.fetches[0].init.headers, false);
});

test('a refused byte call rejects with an Error carrying the text', async () => {
  const page = shellPage({ answer: { ok: false, error: 'missing file path' } });
  await assert.rejects(page.invoke('writeFileBytes', new page.window.Uint8Array([1])), (error) => {
    assert.ok(error instanceof page.window.Error);
    assert.equal(error.message, 'missing file path');
    return true;
  });
});

test('the bridge object cannot be replaced or extended', () => {
  const page = shellPage();
  const original = page.window.__KORVANE__;
  assert.throws(() => page.window.eval("'use strict'; window.__KORVANE__ = {}"));
  assert.throws(() => page.window.eval("'use strict'; window.__KORVANE__.invoke = () => 1"));
  assert.equal(page.window.__KORVANE__, original);
  assert.deepEqual(Object.keys(original), ['invoke']);
});

test('a page that replaces fetch afterwards does not see the key', async () => {
  const page = shellPage();
  const seen = [];
  page.window.fetch = async (...args) => {
    seen.push(args);
    return { json: async () => ({ ok: true }) };
  };
  await page.invoke('writeFileBytes', new page.window.Uint8Array([1]), { headers: { path: 'a' } });
  assert.equal(seen.length, 0);
  assert.equal(page.fetches.length, 1);
});

test('alert hands the text to the message box and returns at once', () => {
  let answerBox;
  const page = shellPage({ reply: () => new Promise((resolve) => (answerBox = resolve)) });
  assert.equal(page.window.alert('作品已提交'), undefined);
  page.window.alert(42);
  page.window.alert();
  assert.deepEqual(
    page.messages.map((message) => [message.command, message.args]),
    [
      ['message', { message: '作品已提交' }],
      ['message', { message: '42' }],
      ['message', { message: '' }],
    ],
  );
  answerBox();
});

for (const url of ['https://korvane.example/', 'http://127.0.0.1:8000/', 'korvane://localhost.example/', 'about:blank']) {
  test(`a page of another origin (${url}) gets neither the bridge nor the replaced dialogs`, () => {
    const page = shellPage({ url });
    assert.equal('__KORVANE__' in page.window, false);
    assert.equal(page.window.alert, page.ownDialogs.alert);
    assert.equal(page.window.confirm, page.ownDialogs.confirm);
    const link = page.window.document.createElement('a');
    link.setAttribute('href', 'https://korvane.example/');
    link.setAttribute('target', '_blank');
    page.window.document.body.append(link);
    let prevented;
    page.window.addEventListener('click', (event) => {
      prevented = event.defaultPrevented;
      event.preventDefault();
    });
    link.dispatchEvent(new page.window.MouseEvent('click', { bubbles: true, cancelable: true, button: 0 }));
    assert.equal(prevented, false);
    assert.equal(page.messages.length, 0);
  });
}

test('confirm answers false without asking the shell', () => {
  const page = shellPage();
  assert.equal(page.window.confirm('sure?'), false);
  assert.equal(page.messages.length, 0);
});

const linkCases = [
  { name: 'new-window https link', href: 'https://korvane.example/a', target: '_blank', opens: true },
  { name: 'new-window mailto link', href: 'mailto:feedback@korvane.example', target: '_blank', opens: true },
  { name: 'new-window tel link', href: 'tel:10086', target: '_blank', opens: true },
  { name: 'Ctrl-click on an http link', href: 'http://127.0.0.1:8000/privacy', ctrlKey: true, opens: true },
  { name: 'Shift-click on an https link', href: 'https://korvane.example/', shiftKey: true, opens: true },
  { name: 'plain click', href: 'https://korvane.example/', opens: false },
  { name: 'new-window javascript link', href: 'javascript:void(0)', target: '_blank', opens: false },
  { name: 'new-window ftp link', href: 'ftp://korvane.example/', target: '_blank', opens: false },
  { name: 'new-window link to own content', href: '/privacy', target: '_blank', opens: false },
];

for (const { name, href, target, opens, ...keys } of linkCases) {
  test(`link script: ${name} ${opens ? 'goes' : 'does not go'} to openExternalUrl`, () => {
    const page = shellPage();
    const { document } = page.window;
    const link = document.createElement('a');
    link.setAttribute('href', href);
    if (target) link.setAttribute('target', target);
    const label = document.createElement('span');
    label.textContent = 'link';
    link.append(label);
    document.body.append(link);

    let prevented;
    // Runs after the link script's listener; stops happy-dom from navigating.
    page.window.addEventListener('click', (event) => {
      prevented = event.defaultPrevented;
      event.preventDefault();
    });
    label.dispatchEvent(new page.window.MouseEvent('click', { bubbles: true, cancelable: true, button: 0, ...keys }));

    assert.equal(prevented, opens);
    const opened = page.messages.filter((message) => message.command === 'openExternalUrl');
    assert.deepEqual(
      opened.map((message) => message.args.url),
      opens ? [new URL(href, 'korvane://localhost/').href] : [],
    );
  });
}
