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
  const PARTED_BODY_COMMAND = __KORVANE_PARTED_BODY_COMMAND__;
  const BODY_PART_SIZE = __KORVANE_BODY_PART_SIZE__;
  const BODY_TRANSFER_HEADER = __KORVANE_BODY_TRANSFER_HEADER__;
  const BODY_OFFSET_HEADER = __KORVANE_BODY_OFFSET_HEADER__;
  const BODY_LENGTH_HEADER = __KORVANE_BODY_LENGTH_HEADER__;

  // Taken before any page script runs, so that a page replacing fetch or
  // JSON cannot read the key on its way out.
  const nativeFetch = window.fetch.bind(window);
  const stringify = JSON.stringify;
  const encode = encodeURIComponent;
  const entries = Object.entries;
  const isView = ArrayBuffer.isView;
  const ByteArray = Uint8Array;
  const randomName = crypto.randomUUID.bind(crypto);
  const messageHandlers = window.webkit && window.webkit.messageHandlers;
  const handler = messageHandlers && messageHandlers[HANDLER];
  const postMessage = handler ? handler.postMessage.bind(handler) : null;

  const asError = (failure) => (failure instanceof Error ? failure : new Error(String(failure)));
  const isBytes = (value) => value instanceof ArrayBuffer || isView(value);

  async function post(command, body, headers) {
    const response = await nativeFetch(BRIDGE_URL + encode(command), { method: 'POST', body, headers });
    const answer = await response.json();
    if (answer && answer.ok === true) return answer.result;
    throw new Error(answer && typeof answer.error === 'string' ? answer.error : 'bridge call failed');
  }

  // A long file body goes in parts, each sent when the one before is on
  // disk: WebKit copies a body into fresh memory in every process it
  // crosses, which costs several times more for one body of tens of MiB than
  // for parts of a few MiB whose memory is reused. The shell writes each part
  // after the previous one and refuses a part that does not follow it.
  async function sendParts(command, bytes, headers) {
    const buffer = bytes instanceof ArrayBuffer ? bytes : bytes.buffer;
    const start = bytes instanceof ArrayBuffer ? 0 : bytes.byteOffset;
    const total = bytes.byteLength;
    const transfer = randomName();
    let result;
    for (let offset = 0; offset < total; offset += BODY_PART_SIZE) {
      const part = new ByteArray(buffer, start + offset, Math.min(BODY_PART_SIZE, total - offset));
      result = await post(command, part, {
        ...headers,
        [BODY_TRANSFER_HEADER]: transfer,
        [BODY_OFFSET_HEADER]: String(offset),
        [BODY_LENGTH_HEADER]: String(total),
      });
    }
    return result;
  }

  async function sendBytes(command, bytes, fields) {
    const headers = { [KEY_HEADER]: KEY };
    for (const [name, value] of entries(fields)) headers[FIELD_PREFIX + name] = encode(String(value));
    if (command === PARTED_BODY_COMMAND && bytes.byteLength > BODY_PART_SIZE) return sendParts(command, bytes, headers);
    return post(command, bytes, headers);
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
