// The bar on top of every signed-in screen: club identity, the way back to the
// lobby, the polled inbox, feedback, the user's name and role, and log-out.
import { useEffect, useRef, useState } from 'preact/hooks';
import { logoUrl } from './branding';
import { FEEDBACK_ADDRESS } from './config';
import { InboxPanel } from './InboxPanel';
import type { ClubSettings, User } from './records';
import { clearSession } from './session';
import { isInShell, openExternalUrl } from './shell';
import { useInbox } from './useInbox';

interface HeaderBarProps {
  user: User;
  settings: ClubSettings | null;
  onLogout: () => void;
  /** Shown as a badge beside the club name inside a workspace. */
  workspaceName?: string;
  /** Back to the lobby; the lobby itself passes none. */
  onExit?: () => void;
}

function roleSuffix(user: User): string {
  if (user.is_admin) return '（管理员）';
  if (user.is_counselor) return '（辅导员）';
  return '';
}

function sendFeedback() {
  const address = `mailto:${FEEDBACK_ADDRESS}`;
  try {
    if (isInShell()) openExternalUrl(address).catch(() => {});
    else window.location.href = address;
  } catch {
    // No mail program: nothing to tell the user beyond the address in the inbox footer.
  }
}

export function HeaderBar({ user, settings, onLogout, workspaceName, onExit }: HeaderBarProps) {
  const { inbox, expandedId, refresh, choose, collapse } = useInbox();
  const [panelOpen, setPanelOpen] = useState(false);
  const panelRef = useRef<HTMLDivElement>(null);
  const buttonRef = useRef<HTMLButtonElement>(null);

  // A press anywhere outside the panel (and outside its own button, which
  // toggles) closes it without fetching; so does Escape, as for any dialog.
  useEffect(() => {
    if (!panelOpen) return;
    const closeOnOutside = (event: MouseEvent) => {
      const target = event.target as Node;
      if (panelRef.current?.contains(target) || buttonRef.current?.contains(target)) return;
      setPanelOpen(false);
    };
    const closeOnEscape = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      setPanelOpen(false);
      buttonRef.current?.focus();
    };
    document.addEventListener('mousedown', closeOnOutside);
    document.addEventListener('keydown', closeOnEscape);
    return () => {
      document.removeEventListener('mousedown', closeOnOutside);
      document.removeEventListener('keydown', closeOnEscape);
    };
  }, [panelOpen]);

  const toggleInbox = () => {
    if (panelOpen) {
      setPanelOpen(false);
      return;
    }
    setPanelOpen(true);
    collapse();
    refresh();
  };

  const logout = () => {
    clearSession();
    onLogout();
  };

  const logo = settings ? logoUrl(settings) : null;
  const unread = inbox?.unread ?? 0;

  return (
    <header class="header-bar">
      <div class="header-left">
        {onExit && (
          <button type="button" class="header-btn" onClick={onExit}>
            返回大厅
          </button>
        )}
        {logo && <img class="header-logo" src={logo} alt="" />}
        <span class="header-club">{settings?.club_name || 'Korvane'}</span>
        {workspaceName && <span class="header-workspace">{workspaceName}</span>}
      </div>
      <div class="header-right">
        <button
          type="button"
          class="header-btn inbox-btn"
          ref={buttonRef}
          aria-haspopup="dialog"
          aria-expanded={panelOpen}
          onClick={toggleInbox}
        >
          信箱
          {unread > 0 && <span class="inbox-badge">{unread > 99 ? '99+' : unread}</span>}
        </button>
        <button type="button" class="header-btn" title={`意见反馈：${FEEDBACK_ADDRESS}`} onClick={sendFeedback}>
          意见反馈
        </button>
        <span class="header-user">
          {user.username}
          {roleSuffix(user)}
        </span>
        <button type="button" class="header-btn" onClick={logout}>
          退出登录
        </button>
      </div>
      {panelOpen && <InboxPanel inbox={inbox} expandedId={expandedId} onChoose={choose} panelRef={panelRef} />}
    </header>
  );
}
