// Defines window.__KORVANE__, the page's only way to native operations.
// Injected at document start, before the page's own scripts. The shell
// replaces the upper-case placeholders with JSON string literals; the key
// lives only in this closure.
(() => {
  'use strict';
  // Only pages the shell serves itself get the bridge (and its key); frames
  // of other origins, such as an embedded web page, never see either.
  if (location.protocol !== __KORVANE_OWN_PROTOCOL__ || location.host !== __KORVANE_OWN_HOST__) return;
  if (Object.prototype.hasOwnProperty.call(window, '__KORVANE__')) return;

  const KEY = __KORVANE_KEY__;
  const HANDLER = __KORVANE_HANDLER__;
  const BRIDGE_URL = __KORVANE_BRIDGE_URL__;
  const KEY_HEADER = __KORVANE_KEY_HEADER__;
  const FIELD_PREFIX = __KORVANE_FIELD_PREFIX__;

  // Taken before any page script runs, so that a page replacing fetch or
  // JSON cannot read the key on its way out.
  const nativeFetch = window.fetch.bind(window);
  const stringify = JSON.stringify;
  const encode = encodeURIComponent;
  const entries = Object.entries;
  const isView = ArrayBuffer.isView;
  const messageHandlers = window.webkit && window.webkit.messageHandlers;
  const handler = messageHandlers && messageHandlers[HANDLER];
  const postMessage = handler ? handler.postMessage.bind(handler) : null;

  const asError = (failure) => (failure instanceof Error ? failure : new Error(String(failure)));
  const isBytes = (value) => value instanceof ArrayBuffer || isView(value);

  async function sendBytes(command, bytes, fields) {
    const headers = { [KEY_HEADER]: KEY };
    for (const [name, value] of entries(fields)) headers[FIELD_PREFIX + name] = encode(String(value));
    const response = await nativeFetch(BRIDGE_URL + encode(command), { method: 'POST', body: bytes, headers });
    const answer = await response.json();
    if (answer && answer.ok === true) return answer.result;
    throw new Error(answer && typeof answer.error === 'string' ? answer.error : 'bridge call failed');
  }

  async function sendJson(command, args, fields) {
    if (!postMessage) throw new Error('the shell does not answer bridge calls');
    const headers = {};
    for (const [name, value] of entries(fields)) headers[name] = String(value);
    const message = stringify({ key: KEY, command, args: args === undefined ? {} : args, headers });
    try {
      return await postMessage(message);
    } catch (failure) {
      throw asError(failure);
    }
  }

  function invoke(command, args, options) {
    const fields = (options && options.headers) || {};
    return isBytes(args) ? sendBytes(String(command), args, fields) : sendJson(String(command), args, fields);
  }

  Object.defineProperty(window, '__KORVANE__', {
    value: Object.freeze({ invoke }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
