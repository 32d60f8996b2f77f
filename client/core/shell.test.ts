import { afterEach, describe, expect, it, vi } from 'vitest';
import { isInShell, openExternalUrl, showSaveDialog, writeFileBytes, type KorvaneBridge } from './shell';

afterEach(() => {
  delete window.__KORVANE__;
});

function fakeBridge(result: unknown = undefined) {
  const invoke = vi.fn<KorvaneBridge['invoke']>(async () => result);
  window.__KORVANE__ = { invoke };
  return invoke;
}

describe('shell bridge wrapper', () => {
  it('knows whether the bridge object is present', () => {
    expect(isInShell()).toBe(false);
    fakeBridge();
    expect(isInShell()).toBe(true);
  });

  it('percent-encodes a Chinese path for the file write', async () => {
    const invoke = fakeBridge();
    const bytes = new Uint8Array([7, 8]);
    await writeFileBytes('C:\\用户\\文档\\电控 v2.zip', bytes);
    expect(invoke).toHaveBeenCalledWith('writeFileBytes', bytes, {
      headers: { path: 'C%3A%5C%E7%94%A8%E6%88%B7%5C%E6%96%87%E6%A1%A3%5C%E7%94%B5%E6%8E%A7%20v2.zip' },
    });
  });

  it('opens an address with the default handler', async () => {
    const invoke = fakeBridge();
    await openExternalUrl('mailto:feedback@korvane.example');
    expect(invoke).toHaveBeenCalledWith('openExternalUrl', { url: 'mailto:feedback@korvane.example', with: undefined });
  });

  it.each([
    ['a path', '/tmp/a.zip', '/tmp/a.zip'],
    ['null', null, null],
  ])('reads %s from the save dialog', async (_case, answer, path) => {
    fakeBridge(answer);
    await expect(showSaveDialog('a.zip')).resolves.toBe(path);
  });

  it('rejects instead of throwing when there is no shell', async () => {
    const call = openExternalUrl('https://example.org/privacy');
    await expect(call).rejects.toThrow();
  });
});
