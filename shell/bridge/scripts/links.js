// Sends clicks on links meant for a new window (target="_blank", or Ctrl or
// Shift held) to the system's handler instead of a second web view.
(() => {
  'use strict';
  const bridge = window.__KORVANE__;
  if (!bridge) return;  // a page the shell did not serve
  const OPENABLE = ['http:', 'https:', 'mailto:', 'tel:'];

  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0) return;
    const start = event.target instanceof Element ? event.target : event.target && event.target.parentElement;
    const link = start && start.closest('a[href], area[href]');
    if (!link) return;
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;

    let url;
    try {
      url = new URL(link.href, document.baseURI);
    } catch {
      return;
    }
    if (!OPENABLE.includes(url.protocol)) return;

    event.preventDefault();
    bridge.invoke('openExternalUrl', { url: url.href }).catch(() => {});
  });
})();
