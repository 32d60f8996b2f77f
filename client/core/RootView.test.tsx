import { fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { http, HttpResponse } from 'msw';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { server } from '../test/server';
import { RootView } from './RootView';
import {
  ADMIN,
  at,
  CLUB,
  countOf,
  MEMBER,
  recordRequests,
  serveBackground,
  storeSession,
  unauthorized,
} from './viewFixtures';

afterEach(() => {
  server.events.removeAllListeners();
  vi.restoreAllMocks();
});

const lobbyTitle = () => screen.findByRole('heading', { name: '选择工作区' });
const signInButton = () => screen.queryByRole('button', { name: '登 录' });

describe('RootView start-up', () => {
  it.each([
    ['no stored session', () => {}],
    ['a token without a user', () => localStorage.setItem('kvn.token', 'tok')],
    [
      'a user whose JSON is broken',
      () => {
        localStorage.setItem('kvn.token', 'tok');
        localStorage.setItem('kvn.user', '{"id": 2,');
      },
    ],
  ])('shows the sign-in screen at once with %s, without asking /api/me', async (_case, arrange) => {
    arrange();
    serveBackground();
    const seen = recordRequests();
    render(<RootView />);
    expect(signInButton()).not.toBeNull();
    expect(screen.queryByRole('status', { name: '加载中' })).toBeNull();
    await waitFor(() => expect(countOf(seen, 'GET /api/settings')).toBe(1));
    expect(countOf(seen, 'GET /api/me')).toBe(0);
  });

  it('shows the loading screen, then the lobby with the refreshed user', async () => {
    storeSession(MEMBER);
    let answerMe!: () => void;
    const meAnswered = new Promise<void>((resolve) => (answerMe = resolve));
    serveBackground({
      me: async () => {
        await meAnswered;
        return HttpResponse.json({ ...MEMBER, username: 'alice-renamed', is_counselor: true });
      },
    });
    render(<RootView />);
    expect(screen.getByRole('status', { name: '加载中' })).toBeTruthy();
    expect(screen.queryByRole('heading', { name: '选择工作区' })).toBeNull();
    answerMe();
    await lobbyTitle();
    expect(screen.getByText('alice-renamed（辅导员）')).toBeTruthy();
    expect(screen.queryByRole('status', { name: '加载中' })).toBeNull();
  });

  it('keeps the stored user when /api/me gets no answer', async () => {
    storeSession(MEMBER);
    serveBackground({ me: () => HttpResponse.error() });
    render(<RootView />);
    await lobbyTitle();
    expect(screen.getByText('alice')).toBeTruthy();
  });

  it('returns to sign-in with the stored session removed when /api/me answers 401', async () => {
    storeSession(MEMBER);
    localStorage.setItem('kvn.baseURL', 'http://127.0.0.1:8000');
    serveBackground({ me: unauthorized });
    render(<RootView />);
    await waitFor(() => expect(signInButton()).not.toBeNull());
    for (const key of ['kvn.token', 'kvn.user', 'kvn.remember']) {
      expect(localStorage.getItem(key)).toBeNull();
      expect(sessionStorage.getItem(key)).toBeNull();
    }
    expect(localStorage.getItem('kvn.baseURL')).toBe('http://127.0.0.1:8000');
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

describe('RootView theme', () => {
  it('keeps the built-in title and colour when the settings cannot be fetched', async () => {
    document.title = 'entry title';
    const seen = recordRequests();
    serveBackground({ settings: () => HttpResponse.json({ detail: '坏了' }, { status: 500 }) });
    render(<RootView />);
    await waitFor(() => expect(countOf(seen, 'GET /api/settings')).toBe(1));
    expect(document.title).toBe('Korvane');
    expect(document.documentElement.style.getPropertyValue('--brand')).toBe('#0B57D0');
    expect(screen.getByRole('heading', { name: 'Korvane' })).toBeTruthy();
  });

  it("applies the club's settings once they arrive", async () => {
    serveBackground();
    render(<RootView />);
    await screen.findByRole('heading', { name: CLUB.club_name });
    expect(document.title).toBe(CLUB.club_name);
    expect(document.documentElement.style.getPropertyValue('--brand')).toBe('#FF0000');
    expect(screen.getByText(CLUB.welcome_text)).toBeTruthy();
  });
});

describe('RootView screens', () => {
  it('lands in the lobby after signing in again when the session expired inside a workspace', async () => {
    storeSession(MEMBER);
    let inboxAnswer = () => HttpResponse.json({ unread: 0, items: [] });
    serveBackground({ inbox: () => inboxAnswer() });
    server.use(
      http.post(at('/api/auth/login'), () => HttpResponse.json({ token: 'tok-2', user: MEMBER })),
    );
    render(<RootView />);
    await lobbyTitle();

    inboxAnswer = unauthorized;
    fireEvent.click(screen.getByRole('button', { name: /综测/ }));
    await waitFor(() => expect(signInButton()).not.toBeNull());

    fireEvent.input(screen.getByPlaceholderText('请输入用户名'), { target: { value: 'alice' } });
    fireEvent.input(screen.getByPlaceholderText('请输入密码'), { target: { value: 'secret1' } });
    inboxAnswer = () => HttpResponse.json({ unread: 0, items: [] });
    fireEvent.click(signInButton()!);
    await lobbyTitle();
    expect(screen.queryByText('综测', { selector: '.header-workspace' })).toBeNull();
  });

  it('enters a workspace, fetches its inbox at once, and goes back to the lobby', async () => {
    storeSession(ADMIN);
    serveBackground({ me: ADMIN });
    const seen = recordRequests();
    render(<RootView />);
    await lobbyTitle();
    await waitFor(() => expect(countOf(seen, 'GET /api/messages')).toBe(1));

    fireEvent.click(screen.getByRole('button', { name: /个性化/ }));
    expect(screen.getByText('个性化', { selector: '.header-workspace' })).toBeTruthy();
    await waitFor(() => expect(countOf(seen, 'GET /api/messages')).toBe(2));

    fireEvent.click(screen.getByRole('button', { name: '返回大厅' }));
    await lobbyTitle();
  });

  it('logs out from the header bar to the sign-in screen', async () => {
    storeSession(MEMBER);
    serveBackground();
    render(<RootView />);
    await lobbyTitle();
    fireEvent.click(screen.getByRole('button', { name: '退出登录' }));
    expect(signInButton()).not.toBeNull();
    expect(localStorage.getItem('kvn.token')).toBeNull();
  });
});

describe('OfflineBar', () => {
  const barText = /网络已断开：请检查 Wi-Fi \/ 网线/;

  it('shows at start while offline, stays on a recheck while still offline, and leaves on "online"', async () => {
    const onLine = vi.spyOn(navigator, 'onLine', 'get').mockReturnValue(false);
    serveBackground();
    render(<RootView />);
    expect(screen.getByText(barText)).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: '重新检测' }));
    expect(screen.getByText(barText)).toBeTruthy();

    onLine.mockReturnValue(true);
    fireEvent(window, new Event('online'));
    await waitFor(() => expect(screen.queryByText(barText)).toBeNull());
  });

  it('appears on "offline" and leaves on a recheck once the network is back', async () => {
    const onLine = vi.spyOn(navigator, 'onLine', 'get').mockReturnValue(true);
    serveBackground();
    render(<RootView />);
    expect(screen.queryByText(barText)).toBeNull();

    onLine.mockReturnValue(false);
    fireEvent(window, new Event('offline'));
    expect(await screen.findByText(barText)).toBeTruthy();

    onLine.mockReturnValue(true);
    fireEvent.click(screen.getByRole('button', { name: '重新检测' }));
    await waitFor(() => expect(screen.queryByText(barText)).toBeNull());
  });

  it('is not shown on the loading screen', () => {
    vi.spyOn(navigator, 'onLine', 'get').mockReturnValue(false);
    storeSession(MEMBER);
    serveBackground({ me: () => new Promise<Response>(() => {}) });
    render(<RootView />);
    expect(screen.getByRole('status', { name: '加载中' })).toBeTruthy();
    expect(screen.queryByText(barText)).toBeNull();
  });
});
