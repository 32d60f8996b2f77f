// Records every request the mock service receives, for tests that check what went out.
import { server } from './server';

export interface SeenRequest {
  method: string;
  url: string;
  headers: Headers;
  body: string;
}

export function recordRequests(): SeenRequest[] {
  const seen: SeenRequest[] = [];
  server.events.on('request:start', async ({ request }) => {
    const copy = request.clone();
    seen.push({ method: copy.method, url: copy.url, headers: copy.headers, body: await copy.text() });
  });
  return seen;
}

export function stopRecording(): void {
  server.events.removeAllListeners('request:start');
}
