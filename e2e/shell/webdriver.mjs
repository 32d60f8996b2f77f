// A small W3C WebDriver client over fetch, for WebKitWebDriver driving the shell.
import { spawn } from 'node:child_process';
import { freePort } from '../service.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function request(method, url, body, timeoutMs = 30000) {
  const response = await fetch(url, {
    method,
    headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(timeoutMs),
  });
  const payload = await response.json();
  if (!response.ok) {
    const { error, message } = payload.value ?? {};
    throw new Error(`WebDriver ${method} ${url}: ${error}: ${message}`);
  }
  return payload.value;
}

// One WebKitWebDriver process on a free port; one session per driver.
export class Driver {
  // `env` is added to this process's environment; the shell started by the
  // driver inherits it.
  static async start(env = {}) {
    const port = await freePort();
    const process = spawn('WebKitWebDriver', [`--port=${port}`], {
      stdio: ['ignore', 'ignore', 'pipe'],
      env: { ...globalThis.process.env, ...env },
    });
    const driver = new Driver(process, `http://127.0.0.1:${port}`);
    for (let attempt = 0; attempt < 100; attempt++) {
      try {
        const status = await request('GET', `${driver.url}/status`, undefined, 1000);
        if (status.ready) return driver;
      } catch {
        // not listening yet
      }
      await sleep(50);
    }
    driver.stop();
    throw new Error('WebKitWebDriver did not become ready');
  }

  constructor(process, url) {
    this.process = process;
    this.url = url;
  }

  // Starts `binary` and opens a session on it. A program that does not allow
  // automation leaves the request hanging, hence the time-out.
  async newSession(binary, timeoutMs = 20000) {
    const value = await request(
      'POST',
      `${this.url}/session`,
      { capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: [] } } } },
      timeoutMs,
    );
    return new Session(`${this.url}/session/${value.sessionId}`, value.capabilities);
  }

  stop() {
    if (this.process.exitCode === null) this.process.kill('SIGTERM');
  }
}

export class Session {
  constructor(url, capabilities) {
    this.url = url;
    this.capabilities = capabilities;
  }

  execute(script, args = []) {
    return request('POST', `${this.url}/execute/sync`, { script, args });
  }

  // `script` is the body of an async function; its result is returned.
  executeAsync(script, args = []) {
    const wrapped = `const done = arguments[arguments.length - 1];
      (async (...args) => { ${script} })(...Array.from(arguments).slice(0, -1))
        .then(done, (error) => done({ __error: String(error) }));`;
    return request('POST', `${this.url}/execute/async`, { script: wrapped, args }).then((value) => {
      if (value && value.__error) throw new Error(value.__error);
      return value;
    });
  }

  title() {
    return request('GET', `${this.url}/title`);
  }

  navigate(url) {
    return request('POST', `${this.url}/url`, { url });
  }

  currentUrl() {
    return request('GET', `${this.url}/url`);
  }

  windowRect() {
    return request('GET', `${this.url}/window/rect`);
  }

  setWindowRect(rect) {
    return request('POST', `${this.url}/window/rect`, rect);
  }

  closeWindow() {
    return request('DELETE', `${this.url}/window`);
  }

  // The visible page as PNG bytes, taken inside the window.
  async screenshot() {
    return Buffer.from(await request('GET', `${this.url}/screenshot`), 'base64');
  }

  // Every element matching an XPath expression, in document order.
  async findAll(xpath) {
    const found = await request('POST', `${this.url}/elements`, { using: 'xpath', value: xpath });
    return found.map((reference) => new Element(`${this.url}/element/${reference[ELEMENT_KEY]}`));
  }

  // The first element matching an XPath expression; fails when there is none.
  async find(xpath) {
    const reference = await request('POST', `${this.url}/element`, { using: 'xpath', value: xpath });
    return new Element(`${this.url}/element/${reference[ELEMENT_KEY]}`);
  }

  delete() {
    return request('DELETE', this.url);
  }
}

// The key under which W3C WebDriver names an element reference.
const ELEMENT_KEY = 'element-6066-11e4-a52e-4f735466cecf';

// One element of the page; the commands act as a user's pointer and keyboard.
export class Element {
  constructor(url) {
    this.url = url;
  }

  click() {
    return request('POST', `${this.url}/click`, {});
  }

  clear() {
    return request('POST', `${this.url}/clear`, {});
  }

  type(text) {
    return request('POST', `${this.url}/value`, { text });
  }

  property(name) {
    return request('GET', `${this.url}/property/${encodeURIComponent(name)}`);
  }

  isSelected() {
    return request('GET', `${this.url}/selected`);
  }
}
