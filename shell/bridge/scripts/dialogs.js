// window.alert shows the shell's message box and returns at once; the page
// does not wait for the box. window.confirm has no native counterpart and
// answers false.
(() => {
  'use strict';
  const bridge = window.__KORVANE__;
  if (!bridge) return;  // a page the shell did not serve keeps its own dialogs

  window.alert = function alert(message) {
    const text = arguments.length === 0 ? '' : String(message);
    bridge.invoke('message', { message: text }).catch(() => {});
  };

  window.confirm = function confirm() {
    return false;
  };
})();
