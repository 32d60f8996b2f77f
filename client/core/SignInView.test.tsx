import { fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { http, HttpResponse } from 'msw';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { server } from '../test/server';
import type { User } from './records';
import { SignInView } from './SignInView';
import { at, countOf, MEMBER, recordRequests } from './viewFixtures';

afterEach(() => {
  server.events.removeAllListeners();
  vi.restoreAllMocks();
  delete window.__KORVANE__;
});

function renderSignIn() {
  const onSignedIn = vi.fn<(user: User) => void>();
  render(<SignInView settings={null} onSignedIn={onSignedIn} />);
  return onSignedIn;
}

const field = (placeholder: string) => screen.getByPlaceholderText(placeholder) as HTMLInputElement;
const type = (placeholder: string, value: string) => fireEvent.input(field(placeholder), { target: { value } });
const tab = (name: '登录' | '注册') => fireEvent.click(screen.getByRole('tab', { name }));
const submitButton = () => screen.getByRole('button', { name: /登 录|注 册|请稍候…/ }) as HTMLButtonElement;

/** Records the JSON bodies sent to one endpoint and answers each with `answer`. */
function captureBodies(path: string, answer: () => Response | Promise<Response>) {
  const bodies: unknown[] = [];
  server.use(
    http.post(at(path), async ({ request }) => {
      bodies.push(await request.json());
      return answer();
    }),
  );
  return bodies;
}

describe('SignInView submitting', () => {
  it('refuses a register with a blank invite code and sends nothing', async () => {
    const seen = recordRequests();
    renderSignIn();
    tab('注册');
    type('请输入用户名', 'bob');
    type('请输入密码', 'secret1');
    type('请输入邀请码（必填）', '   ');
    fireEvent.click(submitButton());
    expect((await screen.findByRole('alert')).textContent).toBe('注册需填写邀请码');
    expect(seen).toEqual([]);
  });

  it('sends nothing while a required field is empty', () => {
    const seen = recordRequests();
    renderSignIn();
    type('请输入用户名', 'bob');
    fireEvent.click(submitButton());
    expect(field('请输入密码').required).toBe(true);
    expect(seen).toEqual([]);
  });

  it('trims the user name, sends the password as typed and hands over the user', async () => {
    const bodies = captureBodies('/api/auth/login', () => HttpResponse.json({ token: 'tok-9', user: MEMBER }));
    const onSignedIn = renderSignIn();
    type('请输入用户名', '  alice ');
    type('请输入密码', ' pass word ');
    fireEvent.click(submitButton());
    await waitFor(() => expect(onSignedIn).toHaveBeenCalledWith(MEMBER));
    expect(bodies).toEqual([{ username: 'alice', password: ' pass word ' }]);
  });

  it.each([
    [true, localStorage, sessionStorage, '1'],
    [false, sessionStorage, localStorage, '0'],
  ])('with "记住登录态" %s keeps the session in the right store', async (remember, kept, other, mark) => {
    captureBodies('/api/auth/login', () => HttpResponse.json({ token: 'tok-9', user: MEMBER }));
    const onSignedIn = renderSignIn();
    const box = screen.getByRole('checkbox', { name: '记住登录态' }) as HTMLInputElement;
    expect(box.checked).toBe(true);
    if (!remember) fireEvent.click(box);
    type('请输入用户名', 'alice');
    type('请输入密码', 'secret1');
    fireEvent.click(submitButton());
    await waitFor(() => expect(onSignedIn).toHaveBeenCalled());
    expect(kept.getItem('kvn.token')).toBe('tok-9');
    expect(other.getItem('kvn.token')).toBeNull();
    expect(localStorage.getItem('kvn.remember')).toBe(mark);
  });

  it('starts with "记住登录态" cleared after an unremembered sign-in', () => {
    localStorage.setItem('kvn.remember', '0');
    renderSignIn();
    expect((screen.getByRole('checkbox', { name: '记住登录态' }) as HTMLInputElement).checked).toBe(false);
  });

  it('ignores a second submission while the first is under way and shows the busy button', async () => {
    let release!: () => void;
    const held = new Promise<void>((resolve) => (release = resolve));
    const bodies = captureBodies('/api/auth/login', async () => {
      await held;
      return HttpResponse.json({ detail: '用户名或密码错误' }, { status: 401 });
    });
    renderSignIn();
    type('请输入用户名', 'alice');
    type('请输入密码', 'wrong');
    const form = submitButton().closest('form')!;
    fireEvent.submit(form);
    fireEvent.submit(form);
    await waitFor(() => expect(submitButton().textContent).toBe('请稍候…'));
    expect(submitButton().disabled).toBe(true);
    fireEvent.submit(form);
    release();
    expect((await screen.findByRole('alert')).textContent).toBe('用户名或密码错误');
    expect(bodies).toHaveLength(1);
    expect(submitButton().textContent).toBe('登 录');
    expect(localStorage.getItem('kvn.token')).toBeNull();
  });

  it('switches to 登录 with "注册成功，请登录" after a registration, keeping name and password', async () => {
    const bodies = captureBodies('/api/auth/register', () => HttpResponse.json({ ...MEMBER, id: 7 }, { status: 201 }));
    renderSignIn();
    tab('注册');
    type('请输入用户名', ' bob ');
    type('请输入密码', 'secret1 ');
    type('请输入学号（选填）', ' 2024002 ');
    type('请输入邀请码（必填）', ' KORVANE-DEMO ');
    fireEvent.click(submitButton());
    expect(await screen.findByText('注册成功，请登录')).toBeTruthy();
    expect(bodies).toEqual([
      { username: 'bob', password: 'secret1 ', student_id: '2024002', invite_code: 'KORVANE-DEMO' },
    ]);
    expect(screen.getByRole('tab', { name: '登录' }).getAttribute('aria-selected')).toBe('true');
    expect(submitButton().textContent).toBe('登 录');
    expect(field('请输入用户名').value).toBe(' bob ');
    expect(field('请输入密码').value).toBe('secret1 ');
  });

  it('keeps typed texts across a mode switch but empties the messages', async () => {
    renderSignIn();
    tab('注册');
    type('请输入学号（选填）', '2024002');
    type('请输入邀请码（必填）', ' ');
    type('请输入用户名', 'bob');
    type('请输入密码', 'secret1');
    fireEvent.click(submitButton());
    await screen.findByRole('alert');
    tab('登录');
    expect(screen.queryByRole('alert')).toBeNull();
    tab('注册');
    expect(field('请输入学号（选填）').value).toBe('2024002');
    expect(field('请输入邀请码（必填）').value).toBe(' ');
    expect(field('请输入用户名').value).toBe('bob');
  });

  it('offers the password as current when signing in and as new when registering', () => {
    renderSignIn();
    expect(field('请输入密码').autocomplete).toBe('current-password');
    tab('注册');
    expect(field('请输入密码').autocomplete).toBe('new-password');
  });

  it('opens the address panel with the local-network hint when the service cannot be reached', async () => {
    server.use(http.post(at('/api/auth/login'), () => HttpResponse.error()));
    renderSignIn();
    expect(screen.queryByPlaceholderText('如 http://192.168.1.20:8000')).toBeNull();
    type('请输入用户名', 'alice');
    type('请输入密码', 'secret1');
    fireEvent.click(submitButton());
    expect((await screen.findByRole('alert')).textContent).toBe(
      '连不上服务器。若你在社团/实验室局域网内测，请点下方「服务器设置」，把地址改成发起人提供的 http://<内网IP>:8000',
    );
    expect(screen.getByPlaceholderText('如 http://192.168.1.20:8000')).toBeTruthy();
  });

  it('shows the server-fault text for a 5xx answer', async () => {
    server.use(http.post(at('/api/auth/login'), () => HttpResponse.json({ detail: 'trace' }, { status: 502 })));
    renderSignIn();
    type('请输入用户名', 'alice');
    type('请输入密码', 'secret1');
    fireEvent.click(submitButton());
    expect((await screen.findByRole('alert')).textContent).toBe('服务器开小差了，请稍后重试');
  });
});

describe('SignInView service address', () => {
  it('saves the address without trailing slashes and opens the privacy page there', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    renderSignIn();
    expect(screen.getByTitle('当前连接的后端地址').textContent).toBe('当前：http://127.0.0.1:8000');
    fireEvent.click(screen.getByRole('button', { name: '服务器设置' }));
    type('如 http://192.168.1.20:8000', '  http://10.0.0.5:8000/// ');
    fireEvent.keyDown(field('如 http://192.168.1.20:8000'), { key: 'Enter' });
    expect(localStorage.getItem('kvn.baseURL')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: '保存' }));

    expect(localStorage.getItem('kvn.baseURL')).toBe('http://10.0.0.5:8000');
    expect(screen.getByTitle('当前连接的后端地址').textContent).toBe('当前：http://10.0.0.5:8000');
    expect(screen.getByText('服务器地址已保存')).toBeTruthy();
    expect(field('如 http://192.168.1.20:8000').value).toBe('  http://10.0.0.5:8000/// ');

    fireEvent.click(screen.getByRole('button', { name: '《隐私政策》' }));
    expect(open).toHaveBeenCalledWith('http://10.0.0.5:8000/privacy', '_blank', 'noopener');
  });

  it('sends the next sign-in to the saved address', async () => {
    const seen = recordRequests();
    server.use(http.post('http://10.0.0.5:8000/api/auth/login', () => HttpResponse.json({ token: 't', user: MEMBER })));
    const onSignedIn = renderSignIn();
    fireEvent.click(screen.getByRole('button', { name: '服务器设置' }));
    type('如 http://192.168.1.20:8000', 'http://10.0.0.5:8000/');
    fireEvent.click(screen.getByRole('button', { name: '保存' }));
    type('请输入用户名', 'alice');
    type('请输入密码', 'secret1');
    fireEvent.click(submitButton());
    await waitFor(() => expect(onSignedIn).toHaveBeenCalled());
    expect(countOf(seen, 'POST /api/auth/login')).toBe(1);
  });

  it('opens the privacy page through the shell when inside it, ignoring a failure', async () => {
    const invoke = vi.fn().mockRejectedValue(new Error('Operation not supported'));
    window.__KORVANE__ = { invoke };
    const open = vi.spyOn(window, 'open');
    renderSignIn();
    fireEvent.click(screen.getByRole('button', { name: '《隐私政策》' }));
    expect(invoke).toHaveBeenCalledWith('openExternalUrl', { url: 'http://127.0.0.1:8000/privacy', with: undefined });
    expect(open).not.toHaveBeenCalled();
    await Promise.resolve();
    expect(screen.queryByRole('alert')).toBeNull();
  });
});
