import { afterEach, describe, expect, it, vi } from 'vitest';
import { DEFAULT_SERVICE_ADDRESS } from './config';
import {
  clearSession,
  getBaseUrl,
  getRememberChoice,
  getStoredUser,
  getToken,
  saveSession,
  setBaseUrl,
} from './session';

const USER = { id: 3, username: '王同学', student_id: '2023001', is_admin: true, is_counselor: false };

afterEach(() => vi.restoreAllMocks());

describe('remember rule', () => {
  it.each([
    ['on', true, localStorage, sessionStorage, '1'],
    ['off', false, sessionStorage, localStorage, '0'],
  ])('with remember-me %s keeps token and user in one store only', (_case, remember, kept, other, mark) => {
    other.setItem('kvn.token', 'old-token');
    other.setItem('kvn.user', JSON.stringify({ ...USER, id: 99 }));

    saveSession('new-token', USER, remember);

    expect(kept.getItem('kvn.token')).toBe('new-token');
    expect(JSON.parse(kept.getItem('kvn.user')!)).toEqual(USER);
    expect(other.getItem('kvn.token')).toBeNull();
    expect(other.getItem('kvn.user')).toBeNull();
    expect(localStorage.getItem('kvn.remember')).toBe(mark);
    expect(sessionStorage.getItem('kvn.remember')).toBeNull();
    expect(getToken()).toBe('new-token');
    expect(getStoredUser()).toEqual(USER);
    expect(getRememberChoice()).toBe(remember);
  });

  it('reads the persistent store before the per-run store', () => {
    sessionStorage.setItem('kvn.token', 'per-run');
    expect(getToken()).toBe('per-run');
    localStorage.setItem('kvn.token', 'persistent');
    expect(getToken()).toBe('persistent');
  });

  it('clears the session from both stores and keeps the address', () => {
    setBaseUrl('http://10.1.1.1:8000');
    saveSession('t', USER, false);
    localStorage.setItem('kvn.token', 'stray');
    clearSession();
    for (const key of ['kvn.token', 'kvn.user', 'kvn.remember']) {
      expect(localStorage.getItem(key)).toBeNull();
      expect(sessionStorage.getItem(key)).toBeNull();
    }
    expect(getToken()).toBeNull();
    expect(getStoredUser()).toBeNull();
    expect(getRememberChoice()).toBe(true);
    expect(getBaseUrl()).toBe('http://10.1.1.1:8000');
  });
});

describe('stored values', () => {
  it.each([
    ['broken JSON', '{"id": 3,'],
    ['a JSON value that is no record', '42'],
    ['JSON null', 'null'],
  ])('reads %s in kvn.user as no stored user', (_case, text) => {
    localStorage.setItem('kvn.user', text);
    expect(getStoredUser()).toBeNull();
  });

  it.each([
    ['blanks and several trailing slashes', '  https://club.example.org:8443/// ', 'https://club.example.org:8443'],
    ['a path with a trailing slash', 'http://h/base/', 'http://h/base'],
    ['an empty text', '   ', ''],
  ])('stores an address with %s normalised', (_case, typed, stored) => {
    setBaseUrl(typed);
    expect(localStorage.getItem('kvn.baseURL')).toBe(stored);
    expect(sessionStorage.getItem('kvn.baseURL')).toBeNull();
    expect(getBaseUrl()).toBe(stored);
  });

  it('uses the built-in address while none is stored', () => {
    expect(getBaseUrl()).toBe(DEFAULT_SERVICE_ADDRESS);
  });

  it('reads the remember choice as on when nothing is stored', () => {
    expect(getRememberChoice()).toBe(true);
  });
});

describe('storage that cannot be used', () => {
  it('reads as empty when the stores refuse access', () => {
    localStorage.setItem('kvn.token', 'hidden');
    vi.spyOn(window, 'localStorage', 'get').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    vi.spyOn(window, 'sessionStorage', 'get').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(getToken()).toBeNull();
    expect(getStoredUser()).toBeNull();
    expect(getBaseUrl()).toBe(DEFAULT_SERVICE_ADDRESS);
    expect(() => saveSession('t', USER, true)).not.toThrow();
    expect(() => clearSession()).not.toThrow();
  });

  it('ignores writes and removals that fail', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    vi.spyOn(Storage.prototype, 'removeItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(() => saveSession('t', USER, false)).not.toThrow();
    expect(() => setBaseUrl('http://x')).not.toThrow();
    expect(() => clearSession()).not.toThrow();
    expect(getToken()).toBeNull();
  });
});
