// Bridge save benchmark: bytes made in the page, saved through the bridge
// (showSaveDialog answered by the test configuration, then writeFileBytes timed
// from the page's invoke to its reply, when the bytes are on disk), against cp of
// the same bytes in the same run. Prints figures; never fails on a figure.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { closeShell, openShell } from '../../e2e/shell/harness.mjs';

const RUNS = 3;
const SIZES = [1 << 20, 50 << 20];
const scratch = mkdtempSync('/tmp/korvane-bridge-bench-');
const saveDir = join(scratch, 'saved');
mkdirSync(saveDir);

const SAVE_IN_PAGE = `
  const [name, size] = args;
  const bytes = new Uint8Array(size);
  for (let i = 0; i < size; i++) bytes[i] = (i * 31) & 255;
  const path = await window.__KORVANE__.invoke('showSaveDialog', { options: { defaultPath: name } });
  const started = performance.now();
  await window.__KORVANE__.invoke('writeFileBytes', bytes, { headers: { path: encodeURIComponent(path) } });
  return { path, ms: performance.now() - started };`;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function timeCp(size) {
  const source = join(scratch, `source-${size}`);
  const bytes = Buffer.alloc(size);
  for (let i = 0; i < size; i++) bytes[i] = (i * 31) & 255;
  writeFileSync(source, bytes);
  const times = [];
  for (let run = 0; run < RUNS; run++) {
    const target = join(scratch, `cp-${size}-${run}`);
    const started = process.hrtime.bigint();
    execFileSync('cp', [source, target]);
    times.push(Number(process.hrtime.bigint() - started) / 1e6);
    rmSync(target);
  }
  return median(times);
}

const shell = await openShell({ KORVANE_TEST_SAVE_DIR: saveDir });
try {
  for (const size of SIZES) {
    const times = [];
    for (let run = 0; run < RUNS; run++) {
      const { path, ms } = await shell.session.executeAsync(SAVE_IN_PAGE, [`bench-${size}-${run}.bin`, size]);
      if (statSync(path).size !== size) throw new Error(`${path}: wrong size on disk`);
      times.push(ms);
      rmSync(path);
    }
    const bridgeMs = median(times);
    const cpMs = timeCp(size);
    const label = `${size >> 20} MiB`;
    const goal = size >= 50 << 20 ? ' (goal <= 5x)' : '';
    console.log(
      `bridge save ${label.padStart(6)}: ${bridgeMs.toFixed(1)} ms through the bridge, ` +
        `${cpMs.toFixed(1)} ms with cp, ratio ${(bridgeMs / cpMs).toFixed(2)}x${goal} (median of ${RUNS})`,
    );
  }
} finally {
  await closeShell(shell);
  rmSync(scratch, { recursive: true, force: true });
}
