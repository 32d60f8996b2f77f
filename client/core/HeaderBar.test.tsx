import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/preact';
import { http, HttpResponse } from 'msw';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { server } from '../test/server';
import { FEEDBACK_ADDRESS } from './config';
import { HeaderBar } from './HeaderBar';
import type { Inbox, User } from './records';
import { INBOX_POLL_MS } from './useInbox';
import { ADMIN, at, CLUB, countOf, MEMBER, message, recordRequests, storeSession } from './viewFixtures';

afterEach(() => {
  server.events.removeAllListeners();
  vi.useRealTimers();
  vi.restoreAllMocks();
  delete window.__KORVANE__;
});

/** Serves `inbox` (read at each request, so tests can change it) and counts read marks. */
function serveInbox(inbox: () => Inbox) {
  const readMarks: number[] = [];
  server.use(
    http.get(at('/api/messages'), () => HttpResponse.json(inbox())),
    http.post(at('/api/messages/:id/read'), ({ params }) => {
      readMarks.push(Number(params.id));
      return new HttpResponse(null, { status: 204 });
    }),
  );
  return readMarks;
}

function renderHeader(user: User = MEMBER, extra: { onExit?: () => void; workspaceName?: string } = {}) {
  const onLogout = vi.fn();
  const view = render(<HeaderBar user={user} settings={null} onLogout={onLogout} {...extra} />);
  return { onLogout, ...view };
}

const inboxButton = () => screen.getByRole('button', { name: /^信箱/ });
const openPanel = async () => {
  fireEvent.click(inboxButton());
  return screen.findByRole('dialog', { name: '我的信箱' });
};

describe('HeaderBar inbox badge', () => {
  it.each([
    [100, '99+', '100 条未读'],
    [99, '99', '99 条未读'],
    [3, '3', '3 条未读'],
    [0, null, null],
  ])('shows %i unread as badge %s and head %s', async (unread, badge, head) => {
    const seen = recordRequests();
    serveInbox(() => ({ unread, items: [message({ id: 1 })] }));
    renderHeader();
    await waitFor(() => expect(countOf(seen, 'GET /api/messages')).toBe(1));
    await waitFor(() => expect(inboxButton().textContent).toBe(`信箱${badge ?? ''}`));
    const panel = await openPanel();
    await within(panel).findByText('消息 1');
    if (head) expect(within(panel).getByText(head)).toBeTruthy();
    else expect(within(panel).queryByText(/条未读/)).toBeNull();
  });
});

describe('HeaderBar inbox panel', () => {
  it('marks an unread message read once and lowers the count; opening it again only collapses it', async () => {
    const inbox: Inbox = {
      unread: 2,
      items: [
        message({ id: 5, title: '集训通知', body: '周六 9 点\n实验室集合', sender_username: null }),
        message({ id: 4, title: '私下提醒', recipient_id: MEMBER.id, is_read: true }),
      ],
    };
    const readMarks = serveInbox(() => inbox);
    renderHeader();
    const panel = await openPanel();
    const entry = await within(panel).findByRole('button', { name: /集训通知/ });
    expect(within(entry).getByRole('img', { name: '未读' })).toBeTruthy();
    expect(entry.textContent).toContain('系统 · 全体消息 · 2026-03-01 08:00');
    expect(within(panel).getByRole('button', { name: /私下提醒/ }).textContent).toContain('admin · 私信 · ');

    fireEvent.click(entry);
    expect(entry.getAttribute('aria-expanded')).toBe('true');
    const body = within(panel).getByText(/周六 9 点/);
    expect(body.textContent).toBe('周六 9 点\n实验室集合');
    await waitFor(() => expect(within(panel).getByText('1 条未读')).toBeTruthy());
    expect(inboxButton().textContent).toBe('信箱1');
    expect(within(entry).queryByRole('img', { name: '未读' })).toBeNull();

    fireEvent.click(entry);
    expect(within(panel).queryByText(/周六 9 点/)).toBeNull();
    fireEvent.click(within(panel).getByRole('button', { name: /私下提醒/ }));
    await Promise.resolve();
    expect(readMarks).toEqual([5]);
    expect(within(panel).getByText('1 条未读')).toBeTruthy();
  });

  it('keeps a message unread when its read mark fails', async () => {
    const readMarks: number[] = [];
    server.use(
      http.get(at('/api/messages'), () => HttpResponse.json({ unread: 1, items: [message({ id: 8 })] })),
      http.post(at('/api/messages/:id/read'), () => {
        readMarks.push(8);
        return HttpResponse.json({ detail: '坏了' }, { status: 500 });
      }),
    );
    renderHeader();
    const panel = await openPanel();
    fireEvent.click(await within(panel).findByRole('button', { name: /消息 8/ }));
    await waitFor(() => expect(readMarks).toHaveLength(1));
    expect(within(panel).getByText('1 条未读')).toBeTruthy();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('shows a placeholder until the first answer and the empty text when there are no messages', async () => {
    let answer!: () => void;
    const held = new Promise<void>((resolve) => (answer = resolve));
    server.use(
      http.get(at('/api/messages'), async () => {
        await held;
        return HttpResponse.json({ unread: 0, items: [] });
      }),
    );
    renderHeader();
    const panel = await openPanel();
    expect(panel.querySelector('.placeholder-card')).not.toBeNull();
    expect(within(panel).getByText(FEEDBACK_ADDRESS)).toBeTruthy();
    answer();
    expect(await within(panel).findByText('还没有消息，管理员的公告和私信会出现在这里')).toBeTruthy();
  });

  it('fetches again on opening, closes on its button, a click outside or Escape without fetching', async () => {
    const seen = recordRequests();
    serveInbox(() => ({ unread: 0, items: [] }));
    renderHeader();
    await waitFor(() => expect(countOf(seen, 'GET /api/messages')).toBe(1));
    await openPanel();
    await waitFor(() => expect(countOf(seen, 'GET /api/messages')).toBe(2));

    fireEvent.mouseDown(screen.getByRole('dialog', { name: '我的信箱' }));
    expect(screen.queryByRole('dialog')).not.toBeNull();
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole('dialog')).toBeNull();

    await openPanel();
    fireEvent.click(inboxButton());
    expect(screen.queryByRole('dialog')).toBeNull();

    await openPanel();
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.activeElement).toBe(inboxButton());
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(countOf(seen, 'GET /api/messages')).toBe(4);
  });
});

describe('HeaderBar polling', () => {
  it('polls every 60000 ms and stops when the header bar goes away', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
    const seen = recordRequests();
    serveInbox(() => ({ unread: 0, items: [] }));
    const { unmount } = renderHeader();
    await waitFor(() => expect(countOf(seen, 'GET /api/messages')).toBe(1));

    act(() => {
      vi.advanceTimersByTime(INBOX_POLL_MS - 1);
    });
    expect(countOf(seen, 'GET /api/messages')).toBe(1);
    act(() => {
      vi.advanceTimersByTime(1);
    });
    await waitFor(() => expect(countOf(seen, 'GET /api/messages')).toBe(2));
    act(() => {
      vi.advanceTimersByTime(INBOX_POLL_MS);
    });
    await waitFor(() => expect(countOf(seen, 'GET /api/messages')).toBe(3));

    unmount();
    act(() => {
      vi.advanceTimersByTime(INBOX_POLL_MS * 3);
    });
    expect(countOf(seen, 'GET /api/messages')).toBe(3);
  });

  it('keeps the last good inbox when a poll fails', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
    let failing = false;
    server.use(
      http.get(at('/api/messages'), () =>
        failing ? HttpResponse.error() : HttpResponse.json({ unread: 4, items: [message({ id: 1 })] }),
      ),
    );
    renderHeader();
    await waitFor(() => expect(inboxButton().textContent).toBe('信箱4'));
    failing = true;
    act(() => {
      vi.advanceTimersByTime(INBOX_POLL_MS);
    });
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(inboxButton().textContent).toBe('信箱4');
  });
});

describe('HeaderBar identity and actions', () => {
  it.each([
    [ADMIN, 'admin（管理员）'],
    [{ ...MEMBER, is_counselor: true }, 'alice（辅导员）'],
    [{ ...MEMBER, is_admin: true, is_counselor: true }, 'alice（管理员）'],
    [MEMBER, 'alice'],
  ])('names the user with the role (%#)', (user, shown) => {
    serveInbox(() => ({ unread: 0, items: [] }));
    renderHeader(user);
    expect(screen.getByText(shown, { selector: '.header-user' })).toBeTruthy();
  });

  it.each([
    ['no settings', null, 'Korvane', null],
    ['an empty club name and no logo', { ...CLUB, club_name: '' }, 'Korvane', null],
    [
      'a logo',
      { ...CLUB, logo_url: '/api/settings/logo', logo_updated_at: null },
      CLUB.club_name,
      'http://127.0.0.1:8000/api/settings/logo',
    ],
  ])('shows the club with %s', (_case, settings, name, logo) => {
    serveInbox(() => ({ unread: 0, items: [] }));
    const { container } = render(<HeaderBar user={MEMBER} settings={settings} onLogout={() => {}} />);
    expect(screen.getByText(name, { selector: '.header-club' })).toBeTruthy();
    expect(container.querySelector('.header-logo')?.getAttribute('src') ?? null).toBe(logo);
  });

  it('shows the back button and workspace badge only inside a workspace', () => {
    serveInbox(() => ({ unread: 0, items: [] }));
    const onExit = vi.fn();
    const { unmount } = renderHeader(MEMBER, { onExit, workspaceName: '综测' });
    fireEvent.click(screen.getByRole('button', { name: '返回大厅' }));
    expect(onExit).toHaveBeenCalledTimes(1);
    expect(screen.getByText('综测')).toBeTruthy();
    unmount();
    renderHeader();
    expect(screen.queryByRole('button', { name: '返回大厅' })).toBeNull();
  });

  it('clears the stored session before calling the log-out callback', () => {
    serveInbox(() => ({ unread: 0, items: [] }));
    storeSession(MEMBER);
    localStorage.setItem('kvn.baseURL', 'http://127.0.0.1:8000');
    let tokenAtCallback: string | null = 'unset';
    const onLogout = vi.fn(() => (tokenAtCallback = localStorage.getItem('kvn.token')));
    render(<HeaderBar user={MEMBER} settings={null} onLogout={onLogout} />);
    fireEvent.click(screen.getByRole('button', { name: '退出登录' }));
    expect(onLogout).toHaveBeenCalledTimes(1);
    expect(tokenAtCallback).toBeNull();
    expect(localStorage.getItem('kvn.remember')).toBeNull();
    expect(localStorage.getItem('kvn.baseURL')).toBe('http://127.0.0.1:8000');
  });

  it('hands the feedback address to the shell inside it', () => {
    serveInbox(() => ({ unread: 0, items: [] }));
    const invoke = vi.fn().mockResolvedValue(undefined);
    window.__KORVANE__ = { invoke };
    renderHeader();
    const button = screen.getByRole('button', { name: '意见反馈' });
    expect(button.title).toBe(`意见反馈：${FEEDBACK_ADDRESS}`);
    fireEvent.click(button);
    expect(invoke).toHaveBeenCalledWith('openExternalUrl', { url: `mailto:${FEEDBACK_ADDRESS}`, with: undefined });
  });
});
