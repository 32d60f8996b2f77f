import { http, HttpResponse } from 'msw';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { server } from '../test/server';
import { recordRequests, stopRecording } from '../test/requests';
import { ApiError, setUnauthorizedHandler } from './api';
import { downloadFile, fileNameFromDisposition, saveDownloadedFile } from './download';
import { saveSession, setBaseUrl } from './session';
import type { KorvaneBridge } from './shell';

const BASE = 'http://service.test';
const USER = { id: 1, username: 'a', student_id: null, is_admin: false, is_counselor: false };

beforeEach(() => setBaseUrl(BASE));
afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
  stopRecording();
  setUnauthorizedHandler(null);
  delete window.__KORVANE__;
});

describe('fileNameFromDisposition', () => {
  it.each([
    [null, 'download'],
    ['', 'download'],
    ["attachment; filename*=UTF-8''%E7%94%B5%E6%8E%A7.zip", '电控.zip'],
    ['attachment; filename=plan.pdf', 'plan.pdf'],
    ['attachment; filename="plan.pdf"', 'plan.pdf'],
    ['attachment; FILENAME="Plan B.pdf"; size=10', 'Plan B.pdf'],
    ["attachment; filename=\"fallback.zip\"; filename*=utf-8''%E6%9C%BA%E6%A2%B0.step", '机械.step'],
    ["attachment; filename*=UTF-8''%E7%94%B5%E6; filename=\"plain.zip\"", 'plain.zip'],
    ["attachment; filename*=UTF-8''  %E7%94%B5.txt  ; x=1", '电.txt'],
    ['inline', 'download'],
    ['attachment; filename=""', 'download'],
    ["attachment; filename*=UTF-8''; filename=\"a.zip\"", 'a.zip'],
  ])('names %j as %j', (header, name) => {
    expect(fileNameFromDisposition(header)).toBe(name);
  });
});

describe('downloadFile', () => {
  it('fetches with the token only and names the file from the header', async () => {
    saveSession('tok-9', USER, true);
    const seen = recordRequests();
    server.use(
      http.get(`${BASE}/api/granules/4/file`, () =>
        new HttpResponse(new Uint8Array([1, 2, 3]), {
          headers: {
            'Content-Type': 'application/zip',
            'Content-Disposition': "attachment; filename*=UTF-8''%E7%94%B5%E6%8E%A7.zip",
          },
        }),
      ),
    );

    const file = await downloadFile('/api/granules/4/file');

    expect(file.filename).toBe('电控.zip');
    expect(file.blob.type).toBe('application/zip');
    expect([...new Uint8Array(await file.blob.arrayBuffer())]).toEqual([1, 2, 3]);
    expect(seen[0].headers.get('authorization')).toBe('Bearer tok-9');
    expect(seen[0].headers.get('content-type')).toBeNull();
  });

  it('names a file without Content-Disposition "download"', async () => {
    server.use(http.get(`${BASE}/api/f`, () => new HttpResponse('x')));
    await expect(downloadFile('/api/f')).resolves.toMatchObject({ filename: 'download' });
  });

  it.each([
    ['a text detail', 403, { detail: '请先解锁该项目' }, '请先解锁该项目'],
    ['no detail', 404, 'gone', '下载失败（HTTP 404）'],
  ])('fails with %s as an ApiError', async (_case, status, body, message) => {
    server.use(
      http.get(`${BASE}/api/f`, () =>
        typeof body === 'string' ? new HttpResponse(body, { status }) : HttpResponse.json(body, { status }),
      ),
    );
    const error = await downloadFile('/api/f').catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ status, message });
  });

  it('ends the session on 401 and calls the handler', async () => {
    saveSession('tok-9', USER, true);
    const handler = vi.fn();
    setUnauthorizedHandler(handler);
    server.use(http.get(`${BASE}/api/f`, () => HttpResponse.json({ detail: '登录已过期，请重新登录' }, { status: 401 })));

    await expect(downloadFile('/api/f')).rejects.toMatchObject({ status: 401, message: '登录已过期，请重新登录' });
    expect(handler).toHaveBeenCalledTimes(1);
    expect(localStorage.getItem('kvn.token')).toBeNull();
    expect(localStorage.getItem('kvn.remember')).toBeNull();
  });

  it('reports status 0 when no answer arrives', async () => {
    server.use(http.get(`${BASE}/api/f`, () => HttpResponse.error()));
    await expect(downloadFile('/api/f')).rejects.toMatchObject({ name: 'ApiError', status: 0 });
  });
});

describe('saveDownloadedFile inside the shell', () => {
  function fakeBridge(chosenPath: string | null) {
    const invoke = vi.fn<KorvaneBridge['invoke']>(async (command) =>
      command === 'showSaveDialog' ? chosenPath : undefined,
    );
    window.__KORVANE__ = { invoke };
    return invoke;
  }

  it('writes nothing and yields null when the dialog is cancelled', async () => {
    const invoke = fakeBridge(null);
    await expect(saveDownloadedFile(new Blob(['abc']), '电控.zip')).resolves.toBeNull();
    expect(invoke).toHaveBeenCalledTimes(1);
    expect(invoke).toHaveBeenCalledWith('showSaveDialog', { options: { defaultPath: '电控.zip' } });
    expect(Object.isFrozen((invoke.mock.calls[0][1] as { options: object }).options)).toBe(true);
  });

  it('writes all bytes to the chosen path and returns it', async () => {
    const path = '/home/lin/下载/电控.zip';
    const invoke = fakeBridge(path);
    const bytes = new Uint8Array(4096).map((_, i) => i % 251);

    await expect(saveDownloadedFile(new Blob([bytes]), '电控.zip')).resolves.toBe(path);

    expect(invoke).toHaveBeenCalledTimes(2);
    const [command, body, options] = invoke.mock.calls[1];
    expect(command).toBe('writeFileBytes');
    expect(body).toBeInstanceOf(Uint8Array);
    expect(body).toEqual(bytes);
    expect(options).toEqual({ headers: { path: encodeURIComponent(path) } });
  });

  it('passes a failing write on to the caller', async () => {
    window.__KORVANE__ = {
      invoke: async (command) => {
        if (command === 'showSaveDialog') return '/ro/file';
        throw new Error('failed to open file at path: /ro/file with error: Permission denied');
      },
    };
    await expect(saveDownloadedFile(new Blob(['x']), 'file')).rejects.toThrow(/Permission denied/);
  });
});

describe('saveDownloadedFile in a browser', () => {
  it('clicks one temporary download link and releases the address 5000 ms later', async () => {
    vi.useFakeTimers();
    const create = vi.spyOn(URL, 'createObjectURL').mockReturnValue('blob:fake-1');
    const revoke = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => {});
    const clicks: { download: string; href: string; attached: boolean }[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicks.push({ download: this.download, href: this.href, attached: this.isConnected });
    });
    const blob = new Blob(['data']);

    await expect(saveDownloadedFile(blob, '报告.pdf')).resolves.toBeNull();

    expect(create).toHaveBeenCalledWith(blob);
    expect(clicks).toEqual([{ download: '报告.pdf', href: 'blob:fake-1', attached: true }]);
    expect(document.querySelectorAll('a[download]')).toHaveLength(0);
    vi.advanceTimersByTime(4999);
    expect(revoke).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(revoke).toHaveBeenCalledWith('blob:fake-1');
  });
});
