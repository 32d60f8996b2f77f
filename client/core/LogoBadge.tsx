// The club's square badge on the sign-in card: its logo when it has one,
// else the letter "K" on the theme colour. Decorative only.
import type { ClubSettings } from './records';
import { logoUrl } from './branding';

export function LogoBadge({ settings }: { settings: ClubSettings | null }) {
  const src = settings ? logoUrl(settings) : null;
  return src ? (
    <span class="logo-badge logo-badge-image" aria-hidden="true">
      <img src={src} alt="" />
    </span>
  ) : (
    <span class="logo-badge logo-badge-letter" aria-hidden="true">
      K
    </span>
  );
}
