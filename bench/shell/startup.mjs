// Start-up benchmark: process start to the page's first animation frame, and the
// peak resident memory of the UI, web and network processes together, for the
// shell and for a bare WebKitGTK window on a blank page, alternating in one run.
// Prints figures and ratios; never fails on a figure.
import { spawn, execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

const [buildDir, runsArg = '5'] = process.argv.slice(2);
const RUNS = Number(runsArg);
const SETTLE_MS = 1500;
const programs = {
  shell: { binary: join(buildDir, 'shell/korvane-test'), env: { KORVANE_REPORT_FIRST_FRAME: '1' } },
  bare: { binary: join(buildDir, 'bench/shell/korvane_bare_webview'), env: {} },
};

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function descendants(pid) {
  let out = '';
  try {
    out = execFileSync('pgrep', ['-P', String(pid)], { encoding: 'utf8' });
  } catch {
    return [];
  }
  const children = out.split('\n').filter(Boolean).map(Number);
  return children.flatMap((child) => [child, ...descendants(child)]);
}

function peakKiB(pid) {
  try {
    const status = readFileSync(`/proc/${pid}/status`, 'utf8');
    return Number(/VmHWM:\s+(\d+) kB/.exec(status)?.[1] ?? 0);
  } catch {
    return 0;
  }
}

async function measure({ binary, env }) {
  const startedMicros = Date.now() * 1000;
  const child = spawn(binary, [], { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'ignore'] });
  const firstFrame = await new Promise((resolve, reject) => {
    let buffered = '';
    const timer = setTimeout(() => reject(new Error(`${binary}: no first frame within 30 s`)), 30000);
    child.stdout.on('data', (chunk) => {
      buffered += chunk;
      const match = /first-frame (\d+)/.exec(buffered);
      if (match) {
        clearTimeout(timer);
        resolve(Number(match[1]));
      }
    });
    child.on('exit', () => reject(new Error(`${binary} exited before its first frame`)));
  });
  await sleep(SETTLE_MS);
  const pids = [child.pid, ...descendants(child.pid)];
  const memoryKiB = pids.reduce((sum, pid) => sum + peakKiB(pid), 0);
  child.kill('SIGTERM');
  await new Promise((resolve) => (child.exitCode !== null ? resolve() : child.on('exit', resolve)));
  return { startMs: (firstFrame - startedMicros) / 1000, memoryMiB: memoryKiB / 1024, processes: pids.length };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const results = { shell: [], bare: [] };
// One warm-up of each so that both start from a warm file cache.
await measure(programs.bare);
await measure(programs.shell);
for (let run = 0; run < RUNS; run++) {
  for (const name of ['bare', 'shell']) results[name].push(await measure(programs[name]));
}

const summary = {};
for (const name of ['shell', 'bare']) {
  summary[name] = {
    startMs: median(results[name].map((r) => r.startMs)),
    memoryMiB: median(results[name].map((r) => r.memoryMiB)),
    processes: results[name][0].processes,
  };
  console.log(
    `start-up ${name.padEnd(5)}: first frame ${summary[name].startMs.toFixed(0)} ms, ` +
      `peak memory ${summary[name].memoryMiB.toFixed(0)} MiB over ${summary[name].processes} processes ` +
      `(median of ${RUNS})`,
  );
}
console.log(
  `start-up ratio shell/bare: time ${(summary.shell.startMs / summary.bare.startMs).toFixed(2)}x (goal <= 1.3x), ` +
    `memory ${(summary.shell.memoryMiB / summary.bare.memoryMiB).toFixed(2)}x (goal <= 1.2x)`,
);
