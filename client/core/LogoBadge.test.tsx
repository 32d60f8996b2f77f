import { render } from '@testing-library/preact';
import { describe, expect, it } from 'vitest';
import { LogoBadge } from './LogoBadge';
import { CLUB } from './viewFixtures';


describe('LogoBadge', () => {
  it.each([
    ['no settings', null, null],
    ['settings without a logo', CLUB, null],
    [
      'a logo with its version mark',
      { ...CLUB, logo_url: '/api/settings/logo', logo_updated_at: '2026-03-01T10:20:30Z' },
      'http://127.0.0.1:8000/api/settings/logo?v=2026-03-01T10%3A20%3A30Z',
    ],
  ])('with %s', (_case, settings, src) => {
    const { container } = render(<LogoBadge settings={settings} />);
    const badge = container.firstElementChild!;
    expect(badge.getAttribute('aria-hidden')).toBe('true');
    const image = badge.querySelector('img');
    if (src) {
      expect(image!.getAttribute('src')).toBe(src);
      expect(image!.getAttribute('alt')).toBe('');
      expect(badge.textContent).toBe('');
    } else {
      expect(image).toBeNull();
      expect(badge.textContent).toBe('K');
    }
  });
});
