// Typed access to the desktop shell's bridge object, present only inside the shell.

export type BridgeArgs = object | Uint8Array | ArrayBuffer | number[];

export interface KorvaneBridge {
  invoke(command: string, args?: BridgeArgs, options?: { headers?: Record<string, string> }): Promise<unknown>;
}

declare global {
  interface Window {
    __KORVANE__?: KorvaneBridge;
  }
}

export function isInShell(): boolean {
  return typeof window !== 'undefined' && window.__KORVANE__ != null;
}

function bridge(): KorvaneBridge {
  const found = typeof window !== 'undefined' ? window.__KORVANE__ : undefined;
  if (!found) throw new Error('the desktop shell is not available');
  return found;
}

/** Shows the native save dialog; resolves with the chosen path, or null when cancelled. */
export async function showSaveDialog(defaultPath: string): Promise<string | null> {
  const chosen = await bridge().invoke('showSaveDialog', { options: Object.freeze({ defaultPath }) });
  return typeof chosen === 'string' && chosen !== '' ? chosen : null;
}

/** Writes all bytes to the path, replacing an existing file; the bytes travel as the raw body. */
export async function writeFileBytes(path: string, bytes: Uint8Array): Promise<void> {
  await bridge().invoke('writeFileBytes', bytes, { headers: { path: encodeURIComponent(path) } });
}

/** Hands an address (web page, mailto:) to the system's default handler. */
export async function openExternalUrl(url: string): Promise<void> {
  await bridge().invoke('openExternalUrl', { url, with: undefined });
}
