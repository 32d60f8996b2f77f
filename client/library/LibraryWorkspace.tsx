// Frame of the project library workspace; its tabs arrive later.
import { HeaderBar } from '../core/HeaderBar';
import type { WorkspaceFrameProps } from '../core/workspaces';

export function LibraryWorkspace({ user, settings, onExit, onLogout }: WorkspaceFrameProps) {
  return (
    <div class="screen">
      <HeaderBar user={user} settings={settings} onLogout={onLogout} workspaceName="Korvane" onExit={onExit} />
      <main class="workspace-body" />
    </div>
  );
}
