import { describe, expect, it } from 'vitest';
import { formatDateTime } from './format';

describe('formatDateTime', () => {
  it('pads month, day, hour and minute with zeros', () => {
    expect(formatDateTime('2026-02-03T09:05:41')).toBe('2026-02-03 09:05');
  });

  it.each([
    ['Asia/Shanghai', '2026-12-16 14:30'],
    ['America/New_York', '2026-12-16 01:30'],
  ])('shows a UTC time stamp in the local time of %s', (zone, text) => {
    const saved = process.env.TZ;
    process.env.TZ = zone;
    try {
      expect(formatDateTime('2026-12-16T06:30:00Z')).toBe(text);
    } finally {
      process.env.TZ = saved;
    }
  });

  it.each([
    ['2026-12-31T23:59:59', '2026-12-31 23:59'],
    ['2026-01-01T00:00:00.123', '2026-01-01 00:00'],
  ])('shows %s as %s', (stamp, text) => {
    expect(formatDateTime(stamp)).toBe(text);
  });

  it('shows text that is not a time stamp unchanged', () => {
    expect(formatDateTime('not a date')).toBe('not a date');
  });
});
