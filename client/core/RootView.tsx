// The root of the client: restores a stored session, holds the signed-in user,
// the club settings and the open workspace, and picks the screen to show.
import { useCallback, useLayoutEffect, useState } from 'preact/hooks';
import { AssessmentWorkspace } from '../assessment/AssessmentWorkspace';
import { LibraryWorkspace } from '../library/LibraryWorkspace';
import { PersonalizationWorkspace } from '../personal/PersonalizationWorkspace';
import { fetchMe, setUnauthorizedHandler } from './api';
import { applyTheme, fetchSettings } from './branding';
import { LoadingScreen } from './LoadingScreen';
import { LobbyView } from './LobbyView';
import { OfflineBar } from './OfflineBar';
import type { ClubSettings, User } from './records';
import { getStoredUser, getToken } from './session';
import { SignInView } from './SignInView';
import type { WorkspaceKey } from './workspaces';

export function RootView() {
  const [user, setUser] = useState<User | null>(null);
  const [loading, setLoading] = useState(true);
  const [settings, setSettings] = useState<ClubSettings | null>(null);
  const [workspace, setWorkspace] = useState<WorkspaceKey | null>(null);

  // Start-up runs before the first paint so that a visitor without a stored
  // session never sees the loading screen flash.
  useLayoutEffect(() => {
    setUnauthorizedHandler(() => {
      setUser(null);
      setWorkspace(null);
    });
    fetchSettings().then(setSettings, () => {});
    const token = getToken();
    const stored = getStoredUser();
    if (!token || !stored) {
      setLoading(false);
      return;
    }
    setUser(stored);
    // A 401 has already signed the user out through the handler; any other
    // failure keeps the stored user.
    fetchMe()
      .then(setUser, () => {})
      .finally(() => setLoading(false));
  }, []);

  useLayoutEffect(() => applyTheme(settings), [settings]);

  const refreshSettings = useCallback(() => fetchSettings().then(setSettings, () => {}), []);
  const signedIn = useCallback((next: User) => {
    setUser(next);
    setWorkspace(null);
  }, []);
  const exit = useCallback(() => setWorkspace(null), []);
  const logout = useCallback(() => {
    setUser(null);
    setWorkspace(null);
  }, []);

  if (loading) return <LoadingScreen />;

  let screen;
  if (!user) {
    screen = <SignInView settings={settings} onSignedIn={signedIn} />;
  } else if (workspace === 'kvn') {
    screen = <LibraryWorkspace user={user} settings={settings} onExit={exit} onLogout={logout} />;
  } else if (workspace === 'zongce') {
    screen = <AssessmentWorkspace user={user} settings={settings} onExit={exit} onLogout={logout} />;
  } else if (workspace === 'personal') {
    screen = (
      <PersonalizationWorkspace
        user={user}
        settings={settings}
        onExit={exit}
        onLogout={logout}
        onRefreshSettings={refreshSettings}
      />
    );
  } else {
    screen = <LobbyView user={user} settings={settings} onEnter={setWorkspace} onLogout={logout} />;
  }

  return (
    <>
      <OfflineBar />
      {screen}
    </>
  );
}
