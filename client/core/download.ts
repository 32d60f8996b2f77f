// Authenticated file downloads and saving them to disk (native dialog in the
// shell, an ordinary browser download elsewhere).
import { ApiError, endExpiredSession, readErrorDetail, sendRequest } from './api';
import type { DownloadedFile } from './records';
import { getBaseUrl, getToken } from './session';
import { isInShell, showSaveDialog, writeFileBytes } from './shell';

/** How long a browser download's temporary object address stays alive. */
const OBJECT_URL_LIFETIME_MS = 5000;
const FALLBACK_NAME = 'download';

export async function downloadFile(path: string): Promise<DownloadedFile> {
  const headers: Record<string, string> = {};
  const token = getToken();
  if (token) headers.Authorization = `Bearer ${token}`;

  const response = await sendRequest(getBaseUrl() + path, { headers });
  if (!response.ok) {
    const message = (await readErrorDetail(response)) ?? `下载失败（HTTP ${response.status}）`;
    // Every download is authenticated, so a 401 always ends the session.
    if (response.status === 401) endExpiredSession();
    throw new ApiError(response.status, message);
  }
  return {
    blob: await response.blob(),
    filename: fileNameFromDisposition(response.headers.get('Content-Disposition')),
  };
}

function decodePercent(text: string): string | null {
  try {
    return decodeURIComponent(text);
  } catch {
    return null;
  }
}

/** File name from a Content-Disposition header, preferring the UTF-8 filename* form. */
export function fileNameFromDisposition(header: string | null | undefined): string {
  if (!header) return FALLBACK_NAME;

  const extended = /filename\*=UTF-8''([^;]*)/i.exec(header);
  if (extended) {
    const decoded = decodePercent(extended[1].trim());
    if (decoded) return decoded;
  }

  const plain = /filename="?([^";]*)/i.exec(header);
  const name = plain?.[1].trim();
  // An empty name would leave the save dialog without a suggestion.
  return name ? name : FALLBACK_NAME;
}

/**
 * Saves downloaded bytes. In the shell: asks for a path and writes all bytes
 * there, returning the path (null when the dialog was cancelled; nothing is
 * written then). In a browser: starts an ordinary download and returns null.
 */
export async function saveDownloadedFile(blob: Blob, filename: string): Promise<string | null> {
  if (isInShell()) {
    const path = await showSaveDialog(filename);
    if (path === null) return null;
    await writeFileBytes(path, new Uint8Array(await blob.arrayBuffer()));
    return path;
  }

  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = filename;
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  link.remove();
  // Released later: the browser may still be reading the bytes after the click.
  setTimeout(() => URL.revokeObjectURL(url), OBJECT_URL_LIFETIME_MS);
  return null;
}
