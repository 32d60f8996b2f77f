// The bar that tells the user the web view reports no network. It retries
// nothing itself: views keep what was typed and each has its own retry.
import { useEffect, useState } from 'preact/hooks';
import { isOffline } from './api';

export function OfflineBar() {
  const [shown, setShown] = useState(isOffline);

  useEffect(() => {
    const show = () => setShown(true);
    const hide = () => setShown(false);
    window.addEventListener('offline', show);
    window.addEventListener('online', hide);
    return () => {
      window.removeEventListener('offline', show);
      window.removeEventListener('online', hide);
    };
  }, []);

  const recheck = () => {
    if (!isOffline()) setShown(false);
  };

  return (
    <div class="offline-bar-slot" role="status" aria-live="polite">
      {shown && (
        <div class="offline-bar">
          <span class="offline-icon" aria-hidden="true">⚠</span>
          <span class="offline-text">
            网络已断开：请检查 Wi-Fi / 网线；已填写的内容不会丢，恢复联网后点「重试」即可继续
          </span>
          <button type="button" class="offline-recheck" onClick={recheck}>
            重新检测
          </button>
        </div>
      )}
    </div>
  );
}
