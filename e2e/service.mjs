// The built reference service for the end-to-end tests: started with a fresh
// data folder on a free loopback port, serving the built client, plus the few
// API calls the tests use to arrange their data.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const ROOT = resolve(fileURLToPath(new URL('..', import.meta.url)));
export const SERVICE_BINARY = process.env.KORVANE_SERVICE_BINARY ?? join(ROOT, 'build/server/korvane-service');
export const WEB_DIR = join(ROOT, 'dist');

const READY_TIMEOUT_MS = 20_000;

/** A port that was free a moment ago on the loopback interface. */
export function freePort() {
  return new Promise((resolvePort, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolvePort(port));
    });
  });
}

/**
 * Starts korvane-service and waits for its "listening" line on standard error.
 * Resolves with { url, dataDir, adminPassword, process, stderr(), stop() }.
 */
export async function startService({ inviteCodes = [], tokenTtl, extraArgs = [] } = {}) {
  if (!existsSync(SERVICE_BINARY)) {
    throw new Error(`${SERVICE_BINARY} is missing: build it first (make build)`);
  }
  if (!existsSync(join(WEB_DIR, 'index.html'))) {
    throw new Error(`${WEB_DIR}/index.html is missing: build the client first (npx vite build)`);
  }
  const dataDir = await mkdtemp(join(tmpdir(), 'korvane-e2e-'));
  const port = await freePort();
  const args = ['--listen', `127.0.0.1:${port}`, '--data', dataDir, '--web', WEB_DIR];
  for (const code of inviteCodes) args.push('--invite-code', code);
  if (tokenTtl !== undefined) args.push('--token-ttl', String(tokenTtl));
  args.push(...extraArgs);

  const child = spawn(SERVICE_BINARY, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  const exited = new Promise((resolveExit) => child.once('exit', (code, signal) => resolveExit({ code, signal })));

  const url = await new Promise((resolveUrl, reject) => {
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error(`korvane-service did not report listening within ${READY_TIMEOUT_MS} ms:\n${log}`));
    }, READY_TIMEOUT_MS);
    child.stderr.setEncoding('utf8');
    child.stderr.on('data', (chunk) => {
      log += chunk;
      // Only a whole line counts: the address may arrive split over two reads.
      const ready = /korvane-service listening on (http:\/\/\S+)\r?\n/.exec(log);
      if (ready) {
        clearTimeout(timer);
        resolveUrl(ready[1].replace(/\/+$/, ''));
      }
    });
    child.once('error', (error) => {
      clearTimeout(timer);
      reject(error);
    });
    exited.then(({ code, signal }) => {
      clearTimeout(timer);
      reject(new Error(`korvane-service ended early (${code ?? signal}):\n${log}`));
    });
  });

  const adminPassword = (await readFile(join(dataDir, 'initial-admin-password'), 'utf8')).trim();

  async function stop() {
    if (child.exitCode === null && child.signalCode === null) {
      child.kill('SIGTERM');
      const killer = setTimeout(() => child.kill('SIGKILL'), 5000);
      await exited;
      clearTimeout(killer);
    }
    await rm(dataDir, { recursive: true, force: true });
  }

  return { url, dataDir, adminPassword, process: child, stderr: () => log, stop };
}

async function postJson(service, path, body, headers = {}) {
  return fetch(`${service.url}${path}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', ...headers },
    body: JSON.stringify(body),
  });
}

/** Signs in through the API and returns the token, for arranging test data. */
export async function apiLogin(service, username, password) {
  const response = await postJson(service, '/api/auth/login', { username, password });
  if (!response.ok) throw new Error(`login as ${username} failed: HTTP ${response.status}`);
  return (await response.json()).token;
}

/** Registers a member with an invite code through the API and returns its `User`. */
export async function apiRegister(service, { username, password, studentId = '', inviteCode }) {
  const response = await postJson(service, '/api/auth/register', {
    username,
    password,
    student_id: studentId,
    invite_code: inviteCode,
  });
  if (response.status !== 201) {
    throw new Error(`registering ${username} failed: HTTP ${response.status} ${await response.text()}`);
  }
  return response.json();
}

/** The `User` that the service answers for `token` on /api/me, or null when it refuses it. */
export async function apiMe(service, token) {
  const response = await fetch(`${service.url}/api/me`, { headers: { Authorization: `Bearer ${token}` } });
  return response.ok ? response.json() : null;
}
