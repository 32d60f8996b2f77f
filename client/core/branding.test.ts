import { http, HttpResponse } from 'msw';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { server } from '../test/server';
import { recordRequests, stopRecording } from '../test/requests';
import {
  DEFAULT_CLUB_SETTINGS,
  applyTheme,
  darkenColor,
  deleteLogo,
  fetchSettings,
  logoUrl,
  parseThemeColor,
  tintColor,
  toHexColor,
  updateSettings,
  uploadLogo,
} from './branding';
import type { ClubSettings } from './records';
import { setBaseUrl } from './session';

const BASE = 'http://service.test';
const settings = (fields: Partial<ClubSettings>): ClubSettings => ({ ...DEFAULT_CLUB_SETTINGS, ...fields });
const rootVar = (name: string) => document.documentElement.style.getPropertyValue(name);

beforeEach(() => setBaseUrl(BASE));
afterEach(() => {
  stopRecording();
  document.documentElement.removeAttribute('style');
});

describe('derived colours', () => {
  it.each([
    ['#0B57D0', '#0944A2', '#E2EBF9'],
    ['#FF0000', '#C70000', '#FFE0E0'],
    ['#000000', '#000000', '#E0E0E0'],
    ['#FFFFFF', '#C7C7C7', '#FFFFFF'],
    ['#0b57d0', '#0944A2', '#E2EBF9'],
  ])('derives dark and tint from %s', (color, dark, tint) => {
    expect(darkenColor(color)).toBe(dark);
    expect(tintColor(color)).toBe(tint);
  });

  it.each([
    ['#0B57D0', [11, 87, 208]],
    ['  0b57d0  ', [11, 87, 208]],
    ['#123ABC', [0x12, 0x3a, 0xbc]],
    ['#12345', [11, 87, 208]],
    ['#1234567', [11, 87, 208]],
    ['##123456', [11, 87, 208]],
    ['#GG0000', [11, 87, 208]],
    ['red', [11, 87, 208]],
    ['', [11, 87, 208]],
  ])('parses %j into channels %j', (text, channels) => {
    expect(parseThemeColor(text)).toEqual(channels);
  });

  it.each([
    [[0, 0, 0], '#000000'],
    [[10.5, 10.49, 254.5], '#0B0AFF'],
    [[-20, 300, 171], '#00FFAB'],
  ])('writes channels %j as %s', (channels, hex) => {
    expect(toHexColor(channels[0], channels[1], channels[2])).toBe(hex);
  });
});

describe('applyTheme', () => {
  it.each([
    ['a lower-case colour', settings({ theme_color: '#0b57d0' }), '#0B57D0', '#0944A2', '#E2EBF9'],
    ['a red theme', settings({ theme_color: '#ff0000' }), '#FF0000', '#C70000', '#FFE0E0'],
    ['an invalid colour', settings({ theme_color: 'purple' }), 'PURPLE', '#0944A2', '#E2EBF9'],
    ['an empty colour', settings({ theme_color: '' }), '#0B57D0', '#0944A2', '#E2EBF9'],
    ['no settings', null, '#0B57D0', '#0944A2', '#E2EBF9'],
  ])('sets the theme variables for %s', (_case, club, brand, dark, tint) => {
    applyTheme(club);
    expect(rootVar('--brand')).toBe(brand);
    expect(rootVar('--brand-dark')).toBe(dark);
    expect(rootVar('--brand-tint')).toBe(tint);
  });

  it.each([
    ['the club name', settings({ club_name: '星火机甲社' }), '星火机甲社'],
    ['"Korvane" for an empty club name', settings({ club_name: '' }), 'Korvane'],
    ['"Korvane" without settings', undefined, 'Korvane'],
  ])('titles the document with %s', (_case, club, title) => {
    document.title = 'Korvane · 机器人竞赛项目传承平台';
    applyTheme(club);
    expect(document.title).toBe(title);
  });
});

describe('logoUrl', () => {
  it.each([
    ['no logo', settings({}), null],
    ['an empty logo path', settings({ logo_url: '', logo_updated_at: 'x' }), null],
    ['a logo without version', settings({ logo_url: '/api/settings/logo' }), `${BASE}/api/settings/logo`],
    [
      'a logo with a version',
      settings({ logo_url: '/api/settings/logo', logo_updated_at: '2025-03-01T10:20:30+08:00' }),
      `${BASE}/api/settings/logo?v=2025-03-01T10%3A20%3A30%2B08%3A00`,
    ],
  ])('gives the address for %s', (_case, club, url) => {
    expect(logoUrl(club)).toBe(url);
  });

  it('gives nothing without settings', () => {
    expect(logoUrl(null)).toBeNull();
  });

  it('follows a change of the service address', () => {
    const club = settings({ logo_url: '/api/settings/logo', logo_updated_at: '2026-12-16T06:30:00Z' });
    setBaseUrl('http://192.168.1.20:8000/');
    expect(logoUrl(club)).toBe('http://192.168.1.20:8000/api/settings/logo?v=2026-12-16T06%3A30%3A00Z');
  });
});

describe('settings operations', () => {
  it('reads the settings', async () => {
    const club = settings({ club_name: '星火', logo_url: '/api/settings/logo', logo_updated_at: 'v1' });
    server.use(http.get(`${BASE}/api/settings`, () => HttpResponse.json(club)));
    await expect(fetchSettings()).resolves.toEqual(club);
  });

  it('writes the three fields, uploads the logo as the form field "file" and deletes it', async () => {
    const seen = recordRequests();
    server.use(
      http.put(`${BASE}/api/settings`, () => HttpResponse.json(DEFAULT_CLUB_SETTINGS)),
      http.post(`${BASE}/api/settings/logo`, async ({ request }) => {
        const file = (await request.formData()).get('file');
        return file instanceof Blob && (await file.text()) === 'PNGDATA'
          ? HttpResponse.json(DEFAULT_CLUB_SETTINGS)
          : HttpResponse.json({ detail: 'no file' }, { status: 400 });
      }),
      http.delete(`${BASE}/api/settings/logo`, () => HttpResponse.json(DEFAULT_CLUB_SETTINGS)),
    );

    await updateSettings({ club_name: '星火', theme_color: '#FF0000', welcome_text: '欢迎' });
    await uploadLogo(new File(['PNGDATA'], 'logo.png', { type: 'image/png' }));
    await deleteLogo();

    expect(seen.map((r) => [r.method, new URL(r.url).pathname])).toEqual([
      ['PUT', '/api/settings'],
      ['POST', '/api/settings/logo'],
      ['DELETE', '/api/settings/logo'],
    ]);
    expect(JSON.parse(seen[0].body)).toEqual({ club_name: '星火', theme_color: '#FF0000', welcome_text: '欢迎' });
  });
});
