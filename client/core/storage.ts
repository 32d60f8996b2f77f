// Guarded access to the web view's two stores. A store that refuses access reads
// as empty, and failed writes and removals are dropped without a message, so the
// client keeps working (signed out) where storage is blocked.

export type StoreName = 'persistent' | 'perRun';

function store(name: StoreName): Storage | null {
  try {
    return name === 'persistent' ? window.localStorage : window.sessionStorage;
  } catch {
    return null;
  }
}

export function readFrom(name: StoreName, key: string): string | null {
  try {
    return store(name)?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeTo(name: StoreName, key: string, value: string): void {
  try {
    store(name)?.setItem(key, value);
  } catch {
    // A full or refused store keeps its old contents.
  }
}

export function removeFrom(name: StoreName, key: string): void {
  try {
    store(name)?.removeItem(key);
  } catch {
    // Nothing to do when the store refuses access.
  }
}

/** Reads the persistent store first and falls back to the per-run store. */
export function readKey(key: string): string | null {
  return readFrom('persistent', key) ?? readFrom('perRun', key);
}
