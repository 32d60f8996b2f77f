// Signing in inside the real shell window against the real service: the address
// set on the sign-in screen, a remembered session that survives a restart of the
// shell, log-out, and a session without "记住登录态" that ends with the window.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { apiMe, apiRegister, startService } from '../service.mjs';
import { closeShell, openShell, requireBuilt, waitFor } from './harness.mjs';

const INVITE_CODE = 'SHELL-E2E';
const MEMBER = { username: 'linyue', password: 'gear-train-42' };
const WINDOW_SIZE = { width: 1100, height: 850 };
// Set KORVANE_SHOTS to a folder to keep the screenshot of the restored lobby.
const SHOTS = process.env.KORVANE_SHOTS;

const xpath = {
  lobbyTitle: "//h1[normalize-space()='选择工作区']",
  signInButton: "//form//button[@type='submit'][normalize-space()='登 录']",
  username: "//input[@placeholder='请输入用户名']",
  password: "//input[@placeholder='请输入密码']",
  remember: "//label[normalize-space()='记住登录态']//input[@type='checkbox']",
  addressToggle: "//button[normalize-space()='服务器设置']",
  addressField: "//input[@aria-label='服务器地址']",
  addressSave: "//button[normalize-space()='保存']",
  currentAddress: "//*[@title='当前连接的后端地址']",
  notice: "//form//*[@role='status']",
  error: "//form//*[@role='alert']",
  headerUser: "//header//*[contains(concat(' ', @class, ' '), ' header-user ')]",
  logout: "//header//button[normalize-space()='退出登录']",
};

// The session keys of both stores; the user is reduced to its name.
const READ_STORES = `
  const read = (store) => {
    let user = null;
    try { user = JSON.parse(store.getItem('kvn.user'))?.username ?? null; } catch { user = 'not JSON'; }
    return { token: store.getItem('kvn.token'), user, remember: store.getItem('kvn.remember') };
  };
  return { local: read(localStorage), session: read(sessionStorage) };`;

const readStores = (shell) => shell.session.execute(READ_STORES);

// Which screen the client shows once it has left the loading screen.
async function shownScreen(shell) {
  return waitFor('the sign-in screen or the lobby', async () => {
    if ((await shell.session.findAll(xpath.lobbyTitle)).length) return 'lobby';
    if ((await shell.session.findAll(xpath.signInButton)).length) return 'sign-in';
    return null;
  }, 15000);
}

// The element's text as laid out. WebDriver's own visible-text rule reads
// nothing while a screen is still fading in, nor in the header's clipped name.
async function textOf(shell, path) {
  return (await shell.session.find(path)).property('innerText');
}

async function setChecked(shell, path, checked) {
  const box = await shell.session.find(path);
  if ((await box.isSelected()) !== checked) await box.click();
  assert.equal(await box.isSelected(), checked);
}

async function signIn(shell, { remember }) {
  for (const [path, text] of [[xpath.username, MEMBER.username], [xpath.password, MEMBER.password]]) {
    const field = await shell.session.find(path);
    await field.clear();
    await field.type(text);
  }
  await setChecked(shell, xpath.remember, remember);
  await (await shell.session.find(xpath.signInButton)).click();
  await waitFor('the lobby after signing in', async () => {
    if ((await shell.session.findAll(xpath.lobbyTitle)).length) return true;
    if ((await shell.session.findAll(xpath.error)).length) {
      throw new Error(`sign-in failed: ${await textOf(shell, xpath.error)}`);
    }
    return false;
  }, 15000);
}

// Width and height from the header of a PNG image.
function pngSize(bytes) {
  assert.deepEqual([...bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

describe('sign-in session across restarts of the shell', () => {
  let service;
  let shell;

  const restart = async () => {
    await closeShell(shell);
    shell = null;
    shell = await openShell();
  };

  before(async () => {
    requireBuilt();
    service = await startService({ inviteCodes: [INVITE_CODE] });
    await apiRegister(service, { ...MEMBER, inviteCode: INVITE_CODE });
    shell = await openShell();
  });

  after(async () => {
    await closeShell(shell);
    await service?.stop();
  });

  test('the address saved under "服务器设置" becomes the address in use', async () => {
    assert.equal(await shownScreen(shell), 'sign-in');
    await (await shell.session.find(xpath.addressToggle)).click();
    const field = await shell.session.find(xpath.addressField);
    await field.clear();
    await field.type(`  ${service.url}//`);
    await (await shell.session.find(xpath.addressSave)).click();
    assert.equal(await textOf(shell, xpath.notice), '服务器地址已保存');
    assert.equal(await textOf(shell, xpath.currentAddress), `当前：${service.url}`);
    assert.equal(await shell.session.execute("return localStorage.getItem('kvn.baseURL')"), service.url);
  });

  test('with "记住登录态" on, the session survives a restart and the lobby shows without signing in', async () => {
    // Nobody has chosen yet, so the box starts ticked.
    assert.equal(await (await shell.session.find(xpath.remember)).isSelected(), true);
    await signIn(shell, { remember: true });
    const stored = await readStores(shell);
    assert.deepEqual(stored.session, { token: null, user: null, remember: null });
    assert.equal(stored.local.user, MEMBER.username);
    assert.equal(stored.local.remember, '1');
    assert.equal((await apiMe(service, stored.local.token))?.username, MEMBER.username);

    await restart();
    assert.equal(await shownScreen(shell), 'lobby');
    assert.equal(await textOf(shell, xpath.headerUser), MEMBER.username);
    assert.deepEqual(await readStores(shell), stored);

    await waitFor('the lobby to finish fading in', () =>
      shell.session.execute("return document.getAnimations().every((a) => a.playState === 'finished')"),
    );
    const shot = await shell.session.screenshot();
    assert.deepEqual(pngSize(shot), WINDOW_SIZE);
    if (SHOTS) {
      mkdirSync(SHOTS, { recursive: true });
      writeFileSync(join(SHOTS, 'shell-lobby.png'), shot);
    }
  });

  test('log-out removes the session from both stores and ticks "记住登录态" again', async () => {
    await (await shell.session.find(xpath.logout)).click();
    assert.equal(await shownScreen(shell), 'sign-in');
    const empty = { token: null, user: null, remember: null };
    assert.deepEqual(await readStores(shell), { local: empty, session: empty });
    assert.equal(await (await shell.session.find(xpath.remember)).isSelected(), true);
    assert.equal(await textOf(shell, xpath.currentAddress), `当前：${service.url}`);
  });

  test('with "记住登录态" off, the session ends with the window', async () => {
    await signIn(shell, { remember: false });
    const stored = await readStores(shell);
    assert.deepEqual(stored.local, { token: null, user: null, remember: '0' });
    assert.equal(stored.session.user, MEMBER.username);
    assert.equal((await apiMe(service, stored.session.token))?.username, MEMBER.username);

    await restart();
    assert.equal(await shownScreen(shell), 'sign-in');
    assert.deepEqual(await readStores(shell), {
      local: { token: null, user: null, remember: '0' },
      session: { token: null, user: null, remember: null },
    });
    // The last choice is remembered even though the session is not.
    assert.equal(await (await shell.session.find(xpath.remember)).isSelected(), false);
    assert.equal(await textOf(shell, xpath.currentAddress), `当前：${service.url}`);
  });
});
