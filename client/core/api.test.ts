import { http, HttpResponse } from 'msw';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { server } from '../test/server';
import { recordRequests, stopRecording, type SeenRequest } from '../test/requests';
import {
  ApiError,
  apiDelete,
  apiGet,
  apiPost,
  apiPut,
  apiRequest,
  errorMessage,
  fetchMe,
  isOffline,
  login,
  networkErrorMessage,
  register,
  setUnauthorizedHandler,
} from './api';
import { DEFAULT_SERVICE_ADDRESS } from './config';
import { saveSession, setBaseUrl } from './session';

const BASE = 'http://service.test';
const ONLINE_TEXT = '连不上服务器：请确认后端已启动，且在「服务器设置」里填写了正确的地址';
const OFFLINE_TEXT = '网络已断开：请先连上 Wi-Fi 或网线，再点「重试」';
const SERVER_FAULT = '服务器开小差了，请稍后重试';
const USER = { id: 7, username: 'lin', student_id: null, is_admin: false, is_counselor: false };
const SESSION_KEYS = ['kvn.token', 'kvn.user', 'kvn.remember'];

function stubOnline(value: boolean | undefined) {
  vi.spyOn(navigator, 'onLine', 'get').mockReturnValue(value as boolean);
}

function answer(response: () => Response) {
  server.use(http.all(`${BASE}/api/thing`, response));
}

async function failure(call: Promise<unknown>): Promise<unknown> {
  return call.then(
    () => {
      throw new Error('the call succeeded');
    },
    (error: unknown) => error,
  );
}

beforeEach(() => {
  setBaseUrl(BASE);
  setUnauthorizedHandler(null);
});

afterEach(() => {
  vi.restoreAllMocks();
  stopRecording();
});

describe('apiRequest answers', () => {
  it('returns the decoded JSON body of a success', async () => {
    answer(() => HttpResponse.json({ items: [1, 2] }));
    await expect(apiGet('/api/thing')).resolves.toEqual({ items: [1, 2] });
  });

  it('returns nothing for 204 without decoding a body', async () => {
    answer(() => new HttpResponse(null, { status: 204 }));
    await expect(apiPost('/api/thing')).resolves.toBeUndefined();
  });

  it.each([
    ['a text detail', 400, { detail: '邀请码无效' }, '邀请码无效'],
    ['a list detail', 400, { detail: [{ loc: 'body', msg: 'x' }] }, '请求失败（HTTP 400）'],
    ['a plain-text body', 400, 'Bad Request', '请求失败（HTTP 400）'],
    ['an empty body', 404, '', '请求失败（HTTP 404）'],
    ['a 5xx detail', 502, { detail: '上游超时' }, '上游超时'],
    ['an object detail', 409, { detail: { text: 'x' } }, '请求失败（HTTP 409）'],
  ])('turns an error with %s into an ApiError', async (_case, status, body, message) => {
    answer(() =>
      typeof body === 'string' ? new HttpResponse(body, { status }) : HttpResponse.json(body, { status }),
    );
    const error = await failure(apiGet('/api/thing'));
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ name: 'ApiError', status, message });
  });

  it('shows the server-fault text for a 502 whatever its detail says', async () => {
    answer(() => HttpResponse.json({ detail: '上游超时' }, { status: 502 }));
    expect(errorMessage(await failure(apiGet('/api/thing')), '保存失败')).toBe(SERVER_FAULT);
  });

  it('fails with an ordinary error when a success is not JSON', async () => {
    answer(() => new HttpResponse('<html>ok</html>', { status: 200 }));
    const error = await failure(apiGet('/api/thing'));
    expect(error).toBeInstanceOf(Error);
    expect(error).not.toBeInstanceOf(ApiError);
    expect(errorMessage(error, '加载失败')).toBe('加载失败');
  });

  it.each([
    ['online', true, ONLINE_TEXT],
    ['in an unknown state', undefined, ONLINE_TEXT],
    ['offline', false, OFFLINE_TEXT],
  ])('reports status 0 when no answer arrives %s', async (_case, online, text) => {
    stubOnline(online);
    answer(() => HttpResponse.error());
    const error = await failure(apiGet('/api/thing'));
    expect(error).toMatchObject({ name: 'ApiError', status: 0, message: text });
    expect(errorMessage(error)).toBe(text);
  });

  it('reads the online state again when the failure is shown', async () => {
    stubOnline(true);
    answer(() => HttpResponse.error());
    const error = await failure(apiGet('/api/thing'));
    stubOnline(false);
    expect(errorMessage(error)).toBe(OFFLINE_TEXT);
  });
});

describe('401 answers', () => {
  it('ends the session of an authenticated call, calls the handler once and keeps the address', async () => {
    saveSession('tok-remembered', USER, true);
    sessionStorage.setItem('kvn.token', 'tok-stale');
    sessionStorage.setItem('kvn.user', JSON.stringify(USER));
    sessionStorage.setItem('kvn.remember', '1');
    const handler = vi.fn();
    setUnauthorizedHandler(handler);
    server.use(http.get(`${BASE}/api/me`, () => HttpResponse.json({ detail: '登录已过期，请重新登录' }, { status: 401 })));

    const error = await failure(fetchMe());

    expect(error).toMatchObject({ status: 401, message: '登录已过期，请重新登录' });
    expect(handler).toHaveBeenCalledTimes(1);
    for (const key of SESSION_KEYS) {
      expect(localStorage.getItem(key)).toBeNull();
      expect(sessionStorage.getItem(key)).toBeNull();
    }
    expect(localStorage.getItem('kvn.baseURL')).toBe(BASE);
  });

  it('only fails a login: the store stays and the handler is not called', async () => {
    saveSession('tok-old', USER, true);
    const handler = vi.fn();
    setUnauthorizedHandler(handler);
    server.use(
      http.post(`${BASE}/api/auth/login`, () => HttpResponse.json({ detail: '用户名或密码错误' }, { status: 401 })),
    );

    const error = await failure(login('lin', 'wrong'));

    expect(error).toMatchObject({ status: 401, message: '用户名或密码错误' });
    expect(handler).not.toHaveBeenCalled();
    expect(localStorage.getItem('kvn.token')).toBe('tok-old');
    expect(localStorage.getItem('kvn.remember')).toBe('1');
  });

  it('calls only the handler registered last', async () => {
    const first = vi.fn();
    const second = vi.fn();
    setUnauthorizedHandler(first);
    setUnauthorizedHandler(second);
    answer(() => HttpResponse.json({ detail: 'x' }, { status: 401 }));
    await failure(apiGet('/api/thing'));
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledTimes(1);
  });
});

describe('request headers and bodies', () => {
  let seen: SeenRequest[];
  beforeEach(() => {
    seen = recordRequests();
    answer(() => HttpResponse.json({}));
  });

  it.each([
    ['GET', () => apiGet('/api/thing')],
    ['DELETE', () => apiDelete('/api/thing')],
    ['POST', () => apiPost('/api/thing')],
  ])('sends Content-Type application/json on a %s without body', async (method, call) => {
    await call();
    expect(seen[0].method).toBe(method);
    expect(seen[0].headers.get('content-type')).toBe('application/json');
    expect(seen[0].body).toBe('');
  });

  it('sends a JSON value as JSON text', async () => {
    await apiPut('/api/thing', { club_name: '机甲社', n: 1, none: null });
    expect(seen[0].method).toBe('PUT');
    expect(JSON.parse(seen[0].body)).toEqual({ club_name: '机甲社', n: 1, none: null });
  });

  it('lets a multipart form carry its own content type', async () => {
    const form = new FormData();
    form.append('file', new Blob(['png-bytes'], { type: 'image/png' }), 'logo.png');
    await apiPost('/api/thing', form);
    expect(seen[0].headers.get('content-type')).toMatch(/^multipart\/form-data; boundary=/);
    expect(seen[0].body).toContain('png-bytes');
  });

  it.each([
    ['with a stored token', 'tok-1', true, 'Bearer tok-1'],
    ['without a stored token', null, true, null],
    ['on an unauthenticated call', 'tok-1', false, null],
  ])('sets Authorization %s', async (_case, token, auth, expected) => {
    if (token) saveSession(token, USER, false);
    await apiRequest('/api/thing', { auth });
    expect(seen[0].headers.get('authorization')).toBe(expected);
  });

  it('registers with the four fields unchanged and without a token', async () => {
    saveSession('tok-1', USER, true);
    server.use(http.post(`${BASE}/api/auth/register`, () => HttpResponse.json(USER, { status: 201 })));
    await register('lin', 'secret1', '', 'CODE');
    expect(seen[0].headers.get('authorization')).toBeNull();
    expect(JSON.parse(seen[0].body)).toEqual({ username: 'lin', password: 'secret1', student_id: '', invite_code: 'CODE' });
  });
});

describe('service address', () => {
  let seen: SeenRequest[];
  beforeEach(() => {
    seen = recordRequests();
    server.use(http.get('*/api/thing', () => HttpResponse.json({})));
  });

  it.each([
    ['a trimmed address without trailing slashes', () => setBaseUrl('  http://10.0.0.5:9000/// '), 'http://10.0.0.5:9000/api/thing'],
    ['the built-in address when none is stored', () => localStorage.removeItem('kvn.baseURL'), `${DEFAULT_SERVICE_ADDRESS}/api/thing`],
    ['the page origin when the stored address is empty', () => setBaseUrl(''), `${location.origin}/api/thing`],
  ])('sends requests to %s', async (_case, arrange, url) => {
    arrange();
    await apiGet('/api/thing');
    expect(seen[0].url).toBe(url);
  });
});

describe('errorMessage', () => {
  it.each([
    ['an ApiError with a message', new ApiError(403, '需要管理员权限'), '需要管理员权限'],
    ['an ApiError with an empty message', new ApiError(400, ''), '保存失败'],
    ['an ApiError of 500', new ApiError(500, 'stack trace'), SERVER_FAULT],
    ['an ordinary Error', new Error('boom'), '保存失败'],
    ['a thrown text', 'boom', '保存失败'],
  ])('shows %s', (_case, error, text) => {
    expect(errorMessage(error, '保存失败')).toBe(text);
  });

  it('falls back to the general text without a fallback', () => {
    expect(errorMessage(new Error('x'))).toBe('操作失败，请稍后重试');
  });

  it('treats only a false online indicator as offline', () => {
    stubOnline(false);
    expect(isOffline()).toBe(true);
    expect(networkErrorMessage()).toBe(OFFLINE_TEXT);
    stubOnline(true);
    expect(isOffline()).toBe(false);
  });
});
