import { Spinner } from './Spinner';

/** Shown while a stored session is refreshed at start-up. */
export function LoadingScreen() {
  return (
    <div class="loading-screen">
      <Spinner size="large" label="加载中" />
    </div>
  );
}
