import { http, HttpResponse } from 'msw';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { server } from '../test/server';
import { recordRequests, stopRecording, type SeenRequest } from '../test/requests';
import { fetchMessages, fetchRecipients, fetchSentMessages, markMessageRead, sendMessage } from './messages';
import { setBaseUrl } from './session';

const BASE = 'http://service.test';
const MESSAGE = {
  id: 5,
  title: '周末集训',
  body: '周六 9:00\n实验室',
  recipient_id: null,
  sender_username: 'admin',
  is_read: false,
  created_at: '2026-12-16T06:30:00Z',
};

let seen: SeenRequest[];
beforeEach(() => {
  setBaseUrl(BASE);
  seen = recordRequests();
  server.use(
    http.get(`${BASE}/api/messages`, () => HttpResponse.json({ unread: 1, items: [MESSAGE] })),
    http.post(`${BASE}/api/messages/:id/read`, () => new HttpResponse(null, { status: 204 })),
    http.post(`${BASE}/api/messages`, () => HttpResponse.json(MESSAGE, { status: 201 })),
    http.get(`${BASE}/api/messages/recipients`, () => HttpResponse.json([{ id: 2, username: 'lin', student_id: null }])),
    http.get(`${BASE}/api/messages/sent`, () => HttpResponse.json([MESSAGE])),
  );
});
afterEach(stopRecording);

describe('message operations', () => {
  it.each([
    ['fetchMessages', () => fetchMessages(), 'GET', '/api/messages', '', { unread: 1, items: [MESSAGE] }],
    ['markMessageRead', () => markMessageRead(5), 'POST', '/api/messages/5/read', '', undefined],
    ['fetchRecipients', () => fetchRecipients(), 'GET', '/api/messages/recipients', '', [{ id: 2, username: 'lin', student_id: null }]],
    ['fetchSentMessages', () => fetchSentMessages(), 'GET', '/api/messages/sent', '', [MESSAGE]],
    [
      'sendMessage to all',
      () => sendMessage(null, '通知', '内容'),
      'POST',
      '/api/messages',
      '{"recipient_id":null,"title":"通知","body":"内容"}',
      undefined,
    ],
    [
      'sendMessage to one user',
      () => sendMessage(2, '私信', '你好'),
      'POST',
      '/api/messages',
      '{"recipient_id":2,"title":"私信","body":"你好"}',
      undefined,
    ],
  ])('%s calls the service as agreed', async (_name, call, method, path, body, result) => {
    await expect(call()).resolves.toEqual(result);
    expect(seen).toHaveLength(1);
    expect(seen[0].method).toBe(method);
    expect(new URL(seen[0].url).pathname).toBe(path);
    expect(seen[0].body).toBe(body);
  });
});
