// The one road to the service: every call goes through apiRequest, which adds
// the service address and token, encodes the body and turns failures into ApiError.
import type { LoginResponse, User } from './records';
import { clearSession, getBaseUrl, getToken } from './session';

export class ApiError extends Error {
  /** HTTP status; 0 when no answer arrived. */
  readonly status: number;

  constructor(status: number, message: string) {
    super(message);
    this.name = 'ApiError';
    this.status = status;
  }
}

/** Absent, a multipart form (sent as it is) or any JSON value (sent as JSON text). */
export type RequestBody = unknown;

export interface RequestOptions {
  method?: string;
  body?: RequestBody;
  auth?: boolean;
}

let unauthorizedHandler: (() => void) | null = null;

/** Registers the one callback run when an authenticated request gets 401; replaces any earlier one. */
export function setUnauthorizedHandler(handler: (() => void) | null): void {
  unauthorizedHandler = handler;
}

/** Ends the session after a 401 on an authenticated request or download. */
export function endExpiredSession(): void {
  clearSession();
  unauthorizedHandler?.();
}

const OFFLINE_TEXT = '网络已断开：请先连上 Wi-Fi 或网线，再点「重试」';
const UNREACHABLE_TEXT = '连不上服务器：请确认后端已启动，且在「服务器设置」里填写了正确的地址';
const SERVER_FAULT_TEXT = '服务器开小差了，请稍后重试';
const DEFAULT_FALLBACK = '操作失败，请稍后重试';

/** True only when the web view reports being offline; an unknown state counts as online. */
export function isOffline(): boolean {
  return typeof navigator !== 'undefined' && navigator.onLine === false;
}

export function networkErrorMessage(): string {
  return isOffline() ? OFFLINE_TEXT : UNREACHABLE_TEXT;
}

/** The one line of text a view shows for a failure. */
export function errorMessage(error: unknown, fallback: string = DEFAULT_FALLBACK): string {
  if (!(error instanceof ApiError)) return fallback;
  // The online state is read again now: it may have changed since the failure.
  if (error.status === 0) return networkErrorMessage();
  if (error.status >= 500) return SERVER_FAULT_TEXT;
  return error.message || fallback;
}

/** The `detail` text of a JSON error body, or null when there is none. */
export async function readErrorDetail(response: Response): Promise<string | null> {
  try {
    const body: unknown = JSON.parse(await response.text());
    if (typeof body === 'object' && body !== null) {
      const detail = (body as { detail?: unknown }).detail;
      if (typeof detail === 'string') return detail;
    }
  } catch {
    // Not JSON (or unreadable): the caller keeps its default text.
  }
  return null;
}

/** Sends the request; a request that gets no answer becomes ApiError status 0. */
export async function sendRequest(url: string, init: RequestInit): Promise<Response> {
  try {
    return await fetch(url, init);
  } catch {
    throw new ApiError(0, networkErrorMessage());
  }
}

export async function apiRequest<T = unknown>(path: string, options: RequestOptions = {}): Promise<T> {
  const { method = 'GET', body, auth = true } = options;
  const isForm = typeof FormData !== 'undefined' && body instanceof FormData;

  const headers: Record<string, string> = {};
  // A multipart form sets its own content type with the boundary.
  if (!isForm) headers['Content-Type'] = 'application/json';
  const token = auth ? getToken() : null;
  if (token) headers.Authorization = `Bearer ${token}`;

  const init: RequestInit = { method, headers };
  if (isForm) init.body = body as FormData;
  else if (body !== undefined) init.body = JSON.stringify(body);

  const response = await sendRequest(getBaseUrl() + path, init);

  if (!response.ok) {
    const message = (await readErrorDetail(response)) ?? `请求失败（HTTP ${response.status}）`;
    if (response.status === 401 && auth) endExpiredSession();
    throw new ApiError(response.status, message);
  }
  if (response.status === 204) return undefined as T;
  // A success whose body is not JSON fails with the parser's ordinary error.
  return (await response.json()) as T;
}

export function apiGet<T = unknown>(path: string): Promise<T> {
  return apiRequest<T>(path);
}

export function apiPost<T = unknown>(path: string, body?: RequestBody, auth = true): Promise<T> {
  return apiRequest<T>(path, { method: 'POST', body, auth });
}

export function apiPut<T = unknown>(path: string, body?: RequestBody): Promise<T> {
  return apiRequest<T>(path, { method: 'PUT', body });
}

export function apiDelete<T = unknown>(path: string): Promise<T> {
  return apiRequest<T>(path, { method: 'DELETE' });
}

export function login(username: string, password: string): Promise<LoginResponse> {
  return apiPost<LoginResponse>('/api/auth/login', { username, password }, false);
}

export async function register(
  username: string,
  password: string,
  student_id: string,
  invite_code: string,
): Promise<void> {
  await apiPost('/api/auth/register', { username, password, student_id, invite_code }, false);
}

export function fetchMe(): Promise<User> {
  return apiGet<User>('/api/me');
}
