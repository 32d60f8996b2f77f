// Frame of the assessment workspace; its tabs arrive later.
import { HeaderBar } from '../core/HeaderBar';
import type { WorkspaceFrameProps } from '../core/workspaces';

export function AssessmentWorkspace({ user, settings, onExit, onLogout }: WorkspaceFrameProps) {
  return (
    <div class="screen">
      <HeaderBar user={user} settings={settings} onLogout={onLogout} workspaceName="综测" onExit={onExit} />
      <main class="workspace-body" />
    </div>
  );
}
