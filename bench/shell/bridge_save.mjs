// Bridge save benchmark: bytes made in the page, saved through the bridge
// (showSaveDialog answered by the test configuration, then writeFileBytes timed
// from the page's invoke to its reply, when the bytes are on disk), against cp of
// the same bytes, run by run in turn so that both see the same load. Prints
// figures; never fails on a figure, only when the bytes on disk are wrong.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { closeShell, openShell } from '../../e2e/shell/harness.mjs';

const RUNS = Number(process.env.KORVANE_BENCH_RUNS ?? 5);
const SIZES = [1 << 20, 50 << 20];
const scratch = mkdtempSync('/tmp/korvane-bridge-bench-');
const saveDir = join(scratch, 'saved');
mkdirSync(saveDir);

const pattern = (i) => (i * 31) & 255;

const SAVE_IN_PAGE = `
  const [name, size] = args;
  const bytes = new Uint8Array(size);
  for (let i = 0; i < size; i++) bytes[i] = (i * 31) & 255;
  const path = await window.__KORVANE__.invoke('showSaveDialog', { options: { defaultPath: name } });
  const started = performance.now();
  await window.__KORVANE__.invoke('writeFileBytes', bytes, { headers: { path: encodeURIComponent(path) } });
  return { path, ms: performance.now() - started };`;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const spread = (values) => `${Math.min(...values).toFixed(1)}-${Math.max(...values).toFixed(1)}`;

function timeCp(source, target) {
  const started = process.hrtime.bigint();
  execFileSync('cp', [source, target]);
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  rmSync(target);
  return ms;
}

const shell = await openShell({ KORVANE_TEST_SAVE_DIR: saveDir });
try {
  for (const size of SIZES) {
    const expected = Buffer.alloc(size);
    for (let i = 0; i < size; i++) expected[i] = pattern(i);
    const source = join(scratch, `source-${size}`);
    writeFileSync(source, expected);

    const bridgeTimes = [];
    const cpTimes = [];
    for (let run = 0; run < RUNS; run++) {
      const { path, ms } = await shell.session.executeAsync(SAVE_IN_PAGE, [`bench-${size}-${run}.bin`, size]);
      if (!readFileSync(path).equals(expected)) throw new Error(`${path}: the bytes on disk differ from the bytes sent`);
      rmSync(path);
      bridgeTimes.push(ms);
      cpTimes.push(timeCp(source, join(scratch, `cp-${size}-${run}`)));
    }
    const bridgeMs = median(bridgeTimes);
    const cpMs = median(cpTimes);
    const label = `${size >> 20} MiB`;
    const goal = size >= 50 << 20 ? ' (goal <= 5x)' : '';
    console.log(
      `bridge save ${label.padStart(6)}: ${bridgeMs.toFixed(1)} ms through the bridge (${spread(bridgeTimes)}), ` +
        `${cpMs.toFixed(1)} ms with cp (${spread(cpTimes)}), ratio ${(bridgeMs / cpMs).toFixed(2)}x${goal} ` +
        `(medians of ${RUNS})`,
    );
  }
} finally {
  await closeShell(shell);
  rmSync(scratch, { recursive: true, force: true });
}
