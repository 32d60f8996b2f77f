// The session store: service address, bearer token, signed-in user and the
// remember-me choice, all under keys with the prefix "kvn.".
import { DEFAULT_SERVICE_ADDRESS } from './config';
import type { User } from './records';
import { readKey, removeFrom, writeTo } from './storage';

const BASE_URL_KEY = 'kvn.baseURL';
const TOKEN_KEY = 'kvn.token';
const USER_KEY = 'kvn.user';
const REMEMBER_KEY = 'kvn.remember';

/** The stored service address; an empty stored text counts as stored (relative requests). */
export function getBaseUrl(): string {
  return readKey(BASE_URL_KEY) ?? DEFAULT_SERVICE_ADDRESS;
}

/** Stores the address without surrounding blanks and without any trailing "/". */
export function setBaseUrl(address: string): void {
  writeTo('persistent', BASE_URL_KEY, address.trim().replace(/\/+$/, ''));
}

export function getToken(): string | null {
  return readKey(TOKEN_KEY);
}

export function getStoredUser(): User | null {
  const text = readKey(USER_KEY);
  if (text === null) return null;
  try {
    const user: unknown = JSON.parse(text);
    return typeof user === 'object' && user !== null ? (user as User) : null;
  } catch {
    return null;
  }
}

/**
 * Keeps token and user in the persistent store when `remember` is on, else in
 * the per-run store; the copy in the other store is removed so that an old
 * remembered session cannot outlive a new unremembered one.
 */
export function saveSession(token: string, user: User, remember: boolean): void {
  const [target, other] = remember
    ? (['persistent', 'perRun'] as const)
    : (['perRun', 'persistent'] as const);
  writeTo(target, TOKEN_KEY, token);
  writeTo(target, USER_KEY, JSON.stringify(user));
  removeFrom(other, TOKEN_KEY);
  removeFrom(other, USER_KEY);
  writeTo('persistent', REMEMBER_KEY, remember ? '1' : '0');
}

/** False only when the last sign-in explicitly turned remember-me off. */
export function getRememberChoice(): boolean {
  return readKey(REMEMBER_KEY) !== '0';
}

/** Ends the session in both stores; the service address stays. */
export function clearSession(): void {
  for (const key of [TOKEN_KEY, USER_KEY, REMEMBER_KEY]) {
    removeFrom('persistent', key);
    removeFrom('perRun', key);
  }
}
