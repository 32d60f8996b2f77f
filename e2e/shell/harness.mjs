// Shared helpers of the shell end-to-end tests: paths, the X display, processes.
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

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
