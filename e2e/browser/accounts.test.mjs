// Accounts end to end: the built client against the real service, as a user
// clicks through sign-in, registration, the lobby and the inbox.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { apiLogin, apiRegister, startHarness } from './harness.mjs';

const INVITE_CODE = 'KORVANE-DEMO';
const SESSION_KEYS = ['kvn.token', 'kvn.user', 'kvn.remember'];
// Set KORVANE_SHOTS to a folder to keep screenshots of the main screens.
const SHOTS = process.env.KORVANE_SHOTS;

async function screenshot(page, name) {
  if (!SHOTS) return;
  await mkdir(SHOTS, { recursive: true });
  await page.screenshot({ path: join(SHOTS, `${name}.png`) });
}

/** What both stores hold under the session keys. */
const storedSession = (page) =>
  page.evaluate((keys) => {
    const read = (store) => Object.fromEntries(keys.map((key) => [key, store.getItem(key)]));
    return { local: read(localStorage), session: read(sessionStorage) };
  }, SESSION_KEYS);

const signInButton = (page) => page.getByRole('button', { name: '登 录', exact: true });
const lobbyTitle = (page) => page.getByRole('heading', { name: '选择工作区' });

async function fillSignIn(page, username, password) {
  await page.getByPlaceholder('请输入用户名').fill(username);
  await page.getByPlaceholder('请输入密码').fill(password);
}

async function signIn(page, username, password, { remember = true } = {}) {
  await fillSignIn(page, username, password);
  await page.getByRole('checkbox', { name: '记住登录态' }).setChecked(remember);
  await signInButton(page).click();
  await lobbyTitle(page).waitFor();
}

function registerMember(service, username, password) {
  return apiRegister(service, { username, password, inviteCode: INVITE_CODE });
}

/** Runs `body` with a fresh browser context and closes it afterwards. */
async function withPage(harness, body, options) {
  const { context, page, errors } = await harness.open(options);
  try {
    await body(page, context);
    assert.deepEqual(errors.filter((line) => line.startsWith('page:')), []);
  } finally {
    await context.close();
  }
}

describe('accounts against the reference service', () => {
  let harness;
  before(async () => {
    harness = await startHarness({ inviteCodes: [INVITE_CODE] });
  });
  after(async () => {
    await harness?.stop();
  });

  it('shows the sign-in screen at the first start', async () => {
    await withPage(harness, async (page) => {
      await signInButton(page).waitFor();
      assert.equal(await page.getByRole('heading', { level: 1 }).textContent(), 'Korvane');
      assert.equal(await page.getByTitle('当前连接的后端地址').textContent(), `当前：${harness.service.url}`);
      await screenshot(page, 'sign-in');
    });
  });

  it('registers with the demo invite code and then signs in', async () => {
    await withPage(harness, async (page) => {
      await page.getByRole('tab', { name: '注册' }).click();
      await fillSignIn(page, '  newbie ', 'secret-pass');
      await page.getByPlaceholder('请输入学号（选填）').fill('2024001');
      await page.getByPlaceholder('请输入邀请码（必填）').fill(INVITE_CODE);
      await page.getByRole('button', { name: '注 册', exact: true }).click();
      await page.getByText('注册成功，请登录').waitFor();
      assert.equal(await page.getByRole('tab', { name: '登录' }).getAttribute('aria-selected'), 'true');
      await signInButton(page).click();
      await lobbyTitle(page).waitFor();
      await page.getByText('newbie', { exact: true }).waitFor();
    });
  });

  it('refuses a wrong invite code with the service text', async () => {
    await withPage(harness, async (page) => {
      await page.getByRole('tab', { name: '注册' }).click();
      await fillSignIn(page, 'nobody', 'secret-pass');
      await page.getByPlaceholder('请输入邀请码（必填）').fill('WRONG');
      await page.getByRole('button', { name: '注 册', exact: true }).click();
      assert.equal(await page.getByRole('alert').textContent(), '邀请码无效');
    });
  });

  for (const remember of [true, false]) {
    it(`keeps the session ${remember ? 'in local' : 'only in session'} storage with 记住登录态 ${remember ? 'on' : 'off'}`, async () => {
      const name = remember ? 'keeper' : 'visitor';
      await registerMember(harness.service, name, 'secret-pass');
      await withPage(harness, async (page, context) => {
        await signIn(page, name, 'secret-pass', { remember });
        const { local, session } = await storedSession(page);
        const [kept, other] = remember ? [local, session] : [session, local];
        assert.ok(kept['kvn.token'], 'token stored');
        assert.equal(JSON.parse(kept['kvn.user']).username, name);
        assert.equal(other['kvn.token'], null);
        assert.equal(other['kvn.user'], null);
        assert.equal(local['kvn.remember'], remember ? '1' : '0');

        // A new tab starts with an empty per-run store: only a remembered session is restored.
        const tab = await context.newPage();
        await tab.goto(harness.service.url);
        await (remember ? lobbyTitle(tab) : signInButton(tab)).waitFor();
        assert.equal(await tab.getByRole('checkbox', { name: '记住登录态' }).count(), remember ? 0 : 1);
        if (!remember) assert.equal(await tab.getByRole('checkbox', { name: '记住登录态' }).isChecked(), false);
        await tab.close();

        await page.getByRole('button', { name: '退出登录' }).click();
        await signInButton(page).waitFor();
        assert.deepEqual(await storedSession(page), {
          local: { 'kvn.token': null, 'kvn.user': null, 'kvn.remember': null },
          session: { 'kvn.token': null, 'kvn.user': null, 'kvn.remember': null },
        });
        assert.equal(await page.getByRole('checkbox', { name: '记住登录态' }).isChecked(), true);
      });
    });
  }

  it("shows the service's text for a wrong password and stores nothing", async () => {
    await withPage(harness, async (page) => {
      await fillSignIn(page, 'admin', 'not-the-password');
      await signInButton(page).click();
      assert.equal(await page.getByRole('alert').textContent(), '用户名或密码错误');
      const { local, session } = await storedSession(page);
      assert.equal(local['kvn.token'] ?? session['kvn.token'], null);
    });
  });

  it('delivers a message to all members: unread in the inbox until opened', async () => {
    const { service } = harness;
    await registerMember(service, 'reader', 'secret-pass');
    const adminToken = await apiLogin(service, 'admin', service.adminPassword);
    const sent = await fetch(`${service.url}/api/messages`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${adminToken}` },
      body: JSON.stringify({ recipient_id: null, title: '本周集训安排', body: '周六 9:00 实验室集合\n带上电控板' }),
    });
    assert.equal(sent.status, 201, await sent.text());

    await withPage(harness, async (page) => {
      await signIn(page, 'reader', 'secret-pass');
      const inboxButton = page.getByRole('button', { name: /^信箱/ });
      await page.locator('.inbox-badge').getByText('1', { exact: true }).waitFor();
      await screenshot(page, 'lobby');

      await inboxButton.click();
      const panel = page.getByRole('dialog', { name: '我的信箱' });
      await panel.getByText('1 条未读').waitFor();
      const entry = panel.getByRole('button', { name: /本周集训安排/ });
      assert.match(await entry.textContent(), /admin · 全体消息 · \d{4}-\d{2}-\d{2} \d{2}:\d{2}/);
      await entry.getByRole('img', { name: '未读' }).waitFor();
      await screenshot(page, 'inbox');

      await entry.click();
      await panel.getByText(/周六 9:00 实验室集合/).waitFor();
      await page.locator('.inbox-badge').waitFor({ state: 'detached' });
      await panel.getByText(/条未读/).waitFor({ state: 'detached' });
      await screenshot(page, 'inbox-read');

      const token = await page.evaluate(() => localStorage.getItem('kvn.token'));
      const inbox = await (await fetch(`${service.url}/api/messages`, { headers: { Authorization: `Bearer ${token}` } })).json();
      assert.equal(inbox.unread, 0);
      assert.equal(inbox.items[0].is_read, true);

      await page.mouse.click(5, 400);
      await panel.waitFor({ state: 'detached' });
    });
  });

  it('enters each workspace and comes back to the lobby', async () => {
    await withPage(harness, async (page) => {
      await signIn(page, 'admin', harness.service.adminPassword);
      await page.getByText('admin（管理员）').waitFor();
      for (const name of ['Korvane', '综测', '个性化']) {
        await page.getByRole('button', { name: new RegExp(`^${name}`) }).click();
        await page.locator('.header-workspace').getByText(name, { exact: true }).waitFor();
        await page.getByRole('button', { name: '返回大厅' }).click();
        await lobbyTitle(page).waitFor();
      }
    });
  });
});

describe('the service going away mid-session', () => {
  let harness;
  before(async () => {
    harness = await startHarness({ inviteCodes: [INVITE_CODE] });
  });
  after(async () => {
    await harness?.stop();
  });

  it('keeps the lobby, then points to the server settings on the next sign-in', async () => {
    await registerMember(harness.service, 'stayer', 'secret-pass');
    await withPage(harness, async (page) => {
      await signIn(page, 'stayer', 'secret-pass');
      const exited = new Promise((resolve) => harness.service.process.once('exit', resolve));
      harness.service.process.kill('SIGTERM');
      await exited;

      // Background inbox failures are silent: the lobby stays as it was.
      await page.getByRole('button', { name: /^信箱/ }).click();
      await page.getByRole('dialog', { name: '我的信箱' }).getByText('还没有消息，管理员的公告和私信会出现在这里').waitFor();
      assert.equal(await page.getByRole('alert').count(), 0);

      await page.getByRole('button', { name: '退出登录' }).click();
      await fillSignIn(page, 'stayer', 'secret-pass');
      await signInButton(page).click();
      assert.equal(
        await page.getByRole('alert').textContent(),
        '连不上服务器。若你在社团/实验室局域网内测，请点下方「服务器设置」，把地址改成发起人提供的 http://<内网IP>:8000',
      );
      await page.getByPlaceholder('如 http://192.168.1.20:8000').waitFor();
    });
  });
});

describe('the offline bar', () => {
  let harness;
  before(async () => {
    harness = await startHarness();
  });
  after(async () => {
    await harness?.stop();
  });

  it('appears while the browser is offline and leaves when it is back', async () => {
    await withPage(harness, async (page, context) => {
      await signInButton(page).waitFor();
      const bar = page.getByText('网络已断开：请检查 Wi-Fi / 网线；已填写的内容不会丢，恢复联网后点「重试」即可继续');
      await context.setOffline(true);
      await bar.waitFor();
      await page.getByRole('button', { name: '重新检测' }).click();
      assert.equal(await bar.count(), 1);
      await context.setOffline(false);
      await bar.waitFor({ state: 'detached' });
    });
  });
});

describe('a token the service no longer accepts', () => {
  // Short enough to wait out, long enough that a sign-in on a busy machine still
  // reaches the lobby before its token lapses.
  const TOKEN_TTL_S = 5;
  const outlive = () => new Promise((resolve) => setTimeout(resolve, (TOKEN_TTL_S + 1) * 1000));
  const EMPTY_SESSION = {
    local: { 'kvn.token': null, 'kvn.user': null, 'kvn.remember': null },
    session: { 'kvn.token': null, 'kvn.user': null, 'kvn.remember': null },
  };
  let harness;
  before(async () => {
    harness = await startHarness({ inviteCodes: [INVITE_CODE], tokenTtl: TOKEN_TTL_S });
    await registerMember(harness.service, 'shortlived', 'secret-pass');
  });
  after(async () => {
    await harness?.stop();
  });

  it('ends the session at the next request and lands in the lobby after signing in again', async () => {
    await withPage(harness, async (page) => {
      await signIn(page, 'shortlived', 'secret-pass');
      assert.ok((await storedSession(page)).local['kvn.token']);
      await outlive();

      // Entering a workspace fetches its inbox at once, which the service refuses.
      await page.getByRole('button', { name: /^综测/ }).click();
      await signInButton(page).waitFor();
      assert.deepEqual(await storedSession(page), EMPTY_SESSION);
      assert.equal(await page.getByRole('alert').count(), 0);

      await signIn(page, 'shortlived', 'secret-pass');
      assert.equal(await page.locator('.header-workspace').count(), 0);
    });
  });

  it('shows the sign-in screen at start-up for a stored session whose token lapsed', async () => {
    const { service, browser } = harness;
    const answer = await fetch(`${service.url}/api/auth/login`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ username: 'shortlived', password: 'secret-pass' }),
    });
    const { token, user } = await answer.json();
    await outlive();

    const context = await browser.newContext();
    try {
      await context.addInitScript(
        ([address, storedToken, storedUser]) => {
          if (sessionStorage.getItem('seeded')) return;
          sessionStorage.setItem('seeded', '1');
          localStorage.setItem('kvn.baseURL', address);
          localStorage.setItem('kvn.token', storedToken);
          localStorage.setItem('kvn.user', JSON.stringify(storedUser));
          localStorage.setItem('kvn.remember', '1');
        },
        [service.url, token, user],
      );
      const page = await context.newPage();
      await page.goto(service.url);
      await signInButton(page).waitFor();
      const { local } = await storedSession(page);
      assert.deepEqual(local, EMPTY_SESSION.local);
      assert.equal(await page.evaluate(() => localStorage.getItem('kvn.baseURL')), service.url);
    } finally {
      await context.close();
    }
  });
});
