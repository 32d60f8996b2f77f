// The personalization workspace (administrators only); its settings forms arrive later.
import { HeaderBar } from '../core/HeaderBar';
import type { WorkspaceFrameProps } from '../core/workspaces';

export interface PersonalizationWorkspaceProps extends WorkspaceFrameProps {
  /** Fetches the club settings again after a change, re-applying theme and title. */
  onRefreshSettings: () => Promise<void>;
}

export function PersonalizationWorkspace({ user, settings, onExit, onLogout }: PersonalizationWorkspaceProps) {
  return (
    <div class="screen">
      <HeaderBar user={user} settings={settings} onLogout={onLogout} workspaceName="个性化" onExit={onExit} />
      <main class="workspace-body" />
    </div>
  );
}
