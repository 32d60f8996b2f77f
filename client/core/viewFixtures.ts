// Shared pieces of the view tests: users, a stored session, and a mock
// service that records what the views asked of it.
import { http, HttpResponse, type JsonBodyType } from 'msw';
import { server } from '../test/server';
import { DEFAULT_SERVICE_ADDRESS } from './config';
import type { ClubSettings, Inbox, Message, User } from './records';

export const at = (path: string) => `${DEFAULT_SERVICE_ADDRESS}${path}`;

export const MEMBER: User = { id: 2, username: 'alice', student_id: '2024001', is_admin: false, is_counselor: false };
export const ADMIN: User = { id: 1, username: 'admin', student_id: null, is_admin: true, is_counselor: false };

export const CLUB: ClubSettings = {
  club_name: '星火机器人社',
  theme_color: '#FF0000',
  welcome_text: '欢迎回来',
  logo_url: null,
  logo_updated_at: null,
};

export function storeSession(user: User, token = 'tok-1') {
  localStorage.setItem('kvn.token', token);
  localStorage.setItem('kvn.user', JSON.stringify(user));
  localStorage.setItem('kvn.remember', '1');
}

export function message(fields: Partial<Message> & { id: number }): Message {
  return {
    title: `消息 ${fields.id}`,
    body: '正文',
    recipient_id: null,
    sender_username: 'admin',
    is_read: false,
    created_at: '2026-03-01T08:00:00',
    ...fields,
  };
}

/** Every request the mock service saw, as "METHOD /path". */
export function recordRequests(): string[] {
  const seen: string[] = [];
  server.events.on('request:start', ({ request }) => {
    seen.push(`${request.method} ${new URL(request.url).pathname}`);
  });
  return seen;
}

export const countOf = (seen: string[], request: string) => seen.filter((entry) => entry === request).length;

type Answer = JsonBodyType | (() => Response | Promise<Response>);

function respond(answer: Answer) {
  return typeof answer === 'function' ? answer() : HttpResponse.json(answer);
}

/** Answers the background requests of a signed-in screen. */
export function serveBackground(options: { settings?: Answer; me?: Answer; inbox?: Answer | Inbox } = {}) {
  const { settings = CLUB, me = MEMBER, inbox = { unread: 0, items: [] } } = options;
  server.use(
    http.get(at('/api/settings'), () => respond(settings)),
    http.get(at('/api/me'), () => respond(me)),
    http.get(at('/api/messages'), () => respond(inbox as Answer)),
  );
}

export const unauthorized = () =>
  HttpResponse.json({ detail: '登录已过期，请重新登录' }, { status: 401 });
