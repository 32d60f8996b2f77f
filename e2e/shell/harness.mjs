// Shared helpers of the shell end-to-end tests: paths, the X display, processes.
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Driver } from './webdriver.mjs';

export const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const BUILD = process.env.KORVANE_BUILD_DIR ?? join(ROOT, 'build');
export const DIST = join(ROOT, 'dist');
export const SHELL_TEST_BINARY = join(BUILD, 'shell/korvane-test');
export const SHELL_RELEASE_BINARY = join(BUILD, 'shell/korvane');
export const X11_TOOL = join(BUILD, 'e2e/shell/korvane_x11_window_tool');

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function waitFor(what, probe, timeoutMs = 10000, intervalMs = 100) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(intervalMs);
  }
}

function run(command, args) {
  try {
    return execFileSync(command, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
  } catch {
    return '';
  }
}

export function childPids(pid) {
  return run('pgrep', ['-P', String(pid)]).split('\n').filter(Boolean).map(Number);
}

export function isAlive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

// The shell's top-level window: GTK also maps a small client-leader window, so
// match the title as well as the process.
export function shellWindowOf(pid) {
  const ids = run('xdotool', ['search', '--all', '--onlyvisible', '--pid', String(pid), '--name', '^Korvane$']);
  return ids.split('\n').filter(Boolean).at(-1);
}

export function windowGeometry(windowId) {
  const out = run('xdotool', ['getwindowgeometry', '--shell', windowId]);
  const fields = Object.fromEntries(out.split('\n').map((line) => line.split('=')));
  return { x: +fields.X, y: +fields.Y, width: +fields.WIDTH, height: +fields.HEIGHT };
}

// Every visible top-level window of the process other than the main window.
export function otherWindowsOf(pid, mainWindowId) {
  const ids = run('xdotool', ['search', '--all', '--onlyvisible', '--pid', String(pid), '--name', '.*']);
  return ids.split('\n').filter((id) => id && id !== mainWindowId);
}

// Focuses a window and types keys into it through the XTEST extension, as a
// user would (there is no window manager to give it the focus).
export function pressKeys(windowId, ...keys) {
  execFileSync('xdotool', ['windowfocus', '--sync', windowId]);
  execFileSync('xdotool', ['key', '--clearmodifiers', ...keys]);
}

export function windowName(windowId) {
  return run('xdotool', ['getwindowname', windowId]);
}

export function displaySize() {
  const [width, height] = run('xdotool', ['getdisplaygeometry']).split(' ').map(Number);
  return { width, height };
}

export function windowMinSize(windowId) {
  const [width, height] = run(X11_TOOL, ['min-size', windowId]).split(' ').map(Number);
  return { width, height };
}

export function windowIconSizes(windowId) {
  return run(X11_TOOL, ['icon-sizes', windowId]).split('\n').filter(Boolean);
}

export function requestWindowClose(windowId) {
  execFileSync(X11_TOOL, ['close', windowId]);
}

// Every file of the client build, by request path.
export function distFiles() {
  const files = [];
  const walk = (dir) => {
    for (const name of readdirSync(dir)) {
      const path = join(dir, name);
      if (statSync(path).isDirectory()) walk(path);
      else files.push({ key: `/${relative(DIST, path).split('\\').join('/')}`, bytes: readFileSync(path) });
    }
  };
  walk(DIST);
  return files;
}

// The named meta fields of the built entry document, e.g. { description: '…' }.
export function entryDocumentMeta() {
  const html = readFileSync(join(DIST, 'index.html'), 'utf8');
  const meta = {};
  for (const [, name, content] of html.matchAll(/<meta name="([^"]+)" content="([^"]*)"/g)) meta[name] = content;
  return meta;
}

export function requireBuilt() {
  for (const path of [SHELL_TEST_BINARY, SHELL_RELEASE_BINARY, X11_TOOL]) {
    if (!existsSync(path)) throw new Error(`${path} is missing: build first (make build)`);
  }
}

// Starts the test configuration of the shell under a fresh WebKitWebDriver and
// opens a session on it; `env` is added to the shell's environment.
export async function openShell(env = {}) {
  const driver = await Driver.start(env);
  try {
    const session = await driver.newSession(SHELL_TEST_BINARY);
    const [pid] = await waitFor('the shell process', () => childPids(driver.process.pid));
    const windowId = await waitFor('the shell window', () => shellWindowOf(pid));
    return { driver, session, pid, windowId };
  } catch (error) {
    for (const pid of childPids(driver.process.pid)) process.kill(pid, 'SIGKILL');
    driver.stop();
    throw error;
  }
}

// Closes the shell's window (ending the shell) and stops its driver.
export async function closeShell(shell) {
  if (!shell) return;
  if (isAlive(shell.pid)) {
    await shell.session.closeWindow().catch(() => {});
    await waitFor('the shell process to end', () => !isAlive(shell.pid), 10000).catch(() => {
      if (isAlive(shell.pid)) process.kill(shell.pid, 'SIGKILL');
    });
  }
  shell.driver.stop();
}
