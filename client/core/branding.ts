// The club's branding: settings operations, the logo's address and the theme
// colours derived from one theme colour.
import { apiDelete, apiGet, apiPost, apiPut } from './api';
import type { ClubSettings } from './records';
import { getBaseUrl } from './session';

const DEFAULT_THEME_COLOR = '#0B57D0';
const DEFAULT_CLUB_NAME = 'Korvane';
const DARKEN_FACTOR = 0.78;
const TINT_FACTOR = 0.12;

export const DEFAULT_CLUB_SETTINGS: Readonly<ClubSettings> = Object.freeze({
  club_name: DEFAULT_CLUB_NAME,
  theme_color: DEFAULT_THEME_COLOR,
  welcome_text: '机器人竞赛项目知识传承平台',
  logo_url: null,
  logo_updated_at: null,
});

export type SettingsFields = Pick<ClubSettings, 'club_name' | 'theme_color' | 'welcome_text'>;

export function fetchSettings(): Promise<ClubSettings> {
  return apiGet<ClubSettings>('/api/settings');
}

export async function updateSettings(fields: SettingsFields): Promise<void> {
  const { club_name, theme_color, welcome_text } = fields;
  await apiPut('/api/settings', { club_name, theme_color, welcome_text });
}

export async function uploadLogo(file: Blob): Promise<void> {
  const form = new FormData();
  form.append('file', file);
  await apiPost('/api/settings/logo', form);
}

export async function deleteLogo(): Promise<void> {
  await apiDelete('/api/settings/logo');
}

/**
 * The logo's full address, built from the current service address at each use;
 * the version mark makes the web view load a replaced logo instead of a cached one.
 */
export function logoUrl(settings: ClubSettings | null | undefined): string | null {
  if (!settings?.logo_url) return null;
  const version = settings.logo_updated_at ? `?v=${encodeURIComponent(settings.logo_updated_at)}` : '';
  return getBaseUrl() + settings.logo_url + version;
}

export type Rgb = [red: number, green: number, blue: number];

/** Channels of a "#RRGGBB" (or "RRGGBB") colour; anything else gives those of #0B57D0. */
export function parseThemeColor(text: string | null | undefined): Rgb {
  const match = /^#?([0-9a-fA-F]{6})$/.exec(String(text ?? '').trim());
  const value = parseInt(match ? match[1] : DEFAULT_THEME_COLOR.slice(1), 16);
  return [(value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff];
}

function channelHex(value: number): string {
  const rounded = Math.floor(value + 0.5); // halves round upwards
  const clamped = Number.isNaN(rounded) ? 0 : Math.min(255, Math.max(0, rounded));
  return clamped.toString(16).padStart(2, '0');
}

export function toHexColor(red: number, green: number, blue: number): string {
  return `#${channelHex(red)}${channelHex(green)}${channelHex(blue)}`.toUpperCase();
}

export function darkenColor(color: string, factor = DARKEN_FACTOR): string {
  const [r, g, b] = parseThemeColor(color);
  return toHexColor(r * factor, g * factor, b * factor);
}

/** Mixes the colour into white: 88 % white and 12 % colour at the default factor. */
export function tintColor(color: string, factor = TINT_FACTOR): string {
  const mix = (channel: number) => 255 * (1 - factor) + channel * factor;
  const [r, g, b] = parseThemeColor(color);
  return toHexColor(mix(r), mix(g), mix(b));
}

/** Puts the theme on the document root's style variables and the club's name in the title. */
export function applyTheme(settings: ClubSettings | null | undefined): void {
  const color = settings?.theme_color || DEFAULT_THEME_COLOR;
  const root = document.documentElement.style;
  root.setProperty('--brand', color.toUpperCase());
  root.setProperty('--brand-dark', darkenColor(color));
  root.setProperty('--brand-tint', tintColor(color));
  document.title = settings?.club_name || DEFAULT_CLUB_NAME;
}
