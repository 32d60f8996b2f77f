// The release shell started as a user starts it: no driver, no test hooks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { once } from 'node:events';
import { Driver } from './webdriver.mjs';
import {
  SHELL_RELEASE_BINARY,
  childPids,
  displaySize,
  isAlive,
  requestWindowClose,
  requireBuilt,
  shellWindowOf,
  waitFor,
  windowGeometry,
  windowIconSizes,
  windowMinSize,
  windowName,
} from './harness.mjs';

function startRelease(env = process.env) {
  const child = spawn(SHELL_RELEASE_BINARY, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const exited = once(child, 'exit').then(([code]) => ({ code, stderr }));
  return { child, exited };
}

test('the release window opens centred at 1100 x 850 with its icon, and closing it ends the process', async () => {
  requireBuilt();
  const { child, exited } = startRelease();
  try {
    const windowId = await waitFor('the release window', () => shellWindowOf(child.pid));
    const screen = displaySize();
    assert.deepEqual(windowGeometry(windowId), {
      x: Math.floor((screen.width - 1100) / 2),
      y: Math.floor((screen.height - 850) / 2),
      width: 1100,
      height: 850,
    });
    assert.equal(windowName(windowId), 'Korvane');
    assert.deepEqual(windowMinSize(windowId), { width: 900, height: 700 });
    assert.deepEqual(windowIconSizes(windowId), ['16x16']);
    // The close button of the title bar: the window manager's delete request.
    requestWindowClose(windowId);
    const { code } = await Promise.race([
      exited,
      new Promise((_, reject) => setTimeout(() => reject(new Error('still running')), 10000)),
    ]);
    assert.equal(code, 0);
  } finally {
    if (isAlive(child.pid)) child.kill('SIGKILL');
  }
});

test('without a display the release shell exits non-zero with the toolkit message and no window', async () => {
  const env = { ...process.env };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const { exited } = startRelease(env);
  const { code, stderr } = await exited;
  assert.notEqual(code, 0);
  assert.match(stderr, /^korvane: .*display/im);
});

test('the release shell does not accept automation', async () => {
  const driver = await Driver.start();
  try {
    await assert.rejects(driver.newSession(SHELL_RELEASE_BINARY, 8000), /abort|timeout/i);
  } finally {
    for (const pid of childPids(driver.process.pid)) process.kill(pid, 'SIGKILL');
    driver.stop();
  }
});

test('the release binary carries none of the test configuration\'s hooks', () => {
  const binary = readFileSync(SHELL_RELEASE_BINARY);
  for (const hook of ['KORVANE_TEST_SAVE_DIR', 'KORVANE_REPORT_FIRST_FRAME', 'webkit_web_context_set_automation_allowed']) {
    assert.equal(binary.includes(hook), false, hook);
  }
  // The same strings are in the test configuration, so the check can fail.
  const testBinary = readFileSync(SHELL_RELEASE_BINARY.replace(/korvane$/, 'korvane-test'));
  assert.equal(testBinary.includes('KORVANE_TEST_SAVE_DIR'), true);
});
