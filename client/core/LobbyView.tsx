// The lobby: the header bar and one card per workspace. Administrators-only
// cards are locked for everybody else.
import { HeaderBar } from './HeaderBar';
import type { ClubSettings, User } from './records';
import { WORKSPACE_CARDS, type WorkspaceCard, type WorkspaceKey } from './workspaces';

interface LobbyViewProps {
  user: User;
  settings: ClubSettings | null;
  onEnter: (key: WorkspaceKey) => void;
  onLogout: () => void;
}

function WorkspaceCardButton({ card, locked, onEnter }: {
  card: WorkspaceCard;
  locked: boolean;
  onEnter: (key: WorkspaceKey) => void;
}) {
  return (
    <button
      type="button"
      class={locked ? 'card ws-card locked' : 'card ws-card'}
      disabled={locked}
      onClick={() => onEnter(card.key)}
    >
      <span class={`ws-badge ${card.accent}`} aria-hidden="true">
        {card.badge}
      </span>
      <span class="ws-name">
        {card.name}
        {locked && <span class="ws-lock">管理员专属</span>}
      </span>
      <span class="ws-desc">{card.description}</span>
      <span class="ws-tags">
        {card.tags.map((tag) => (
          <span class="ws-tag" key={tag}>
            {tag}
          </span>
        ))}
      </span>
      <span class="ws-action">{locked ? '不可用' : '进入'}</span>
    </button>
  );
}

export function LobbyView({ user, settings, onEnter, onLogout }: LobbyViewProps) {
  return (
    <div class="screen">
      <HeaderBar user={user} settings={settings} onLogout={onLogout} />
      <main class="lobby">
        <h1 class="lobby-title">选择工作区</h1>
        <p class="lobby-sub">
          {settings?.welcome_text || '机器人竞赛项目知识传承平台'} · 各工作区相互独立，可随时返回大厅切换
        </p>
        <div class="ws-grid">
          {WORKSPACE_CARDS.map((card) => (
            <WorkspaceCardButton
              key={card.key}
              card={card}
              locked={card.adminOnly && !user.is_admin}
              onEnter={onEnter}
            />
          ))}
        </div>
      </main>
    </div>
  );
}
