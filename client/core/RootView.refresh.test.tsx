// The settings refresh that the personalization workspace asks the root for.
import { act, fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { HttpResponse } from 'msw';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { PersonalizationWorkspaceProps } from '../personal/PersonalizationWorkspace';
import { RootView } from './RootView';
import { ADMIN, CLUB, serveBackground, storeSession } from './viewFixtures';

const workspace = vi.hoisted(() => ({ props: null as PersonalizationWorkspaceProps | null }));
vi.mock('../personal/PersonalizationWorkspace', () => ({
  PersonalizationWorkspace: (props: PersonalizationWorkspaceProps) => {
    workspace.props = props;
    return <p>personalization</p>;
  },
}));

afterEach(() => {
  workspace.props = null;
});

async function openPersonalization(settingsAnswer: () => Response) {
  storeSession(ADMIN);
  serveBackground({ me: ADMIN, settings: () => settingsAnswer() });
  render(<RootView />);
  fireEvent.click(await screen.findByRole('button', { name: /^个性化/ }));
  await screen.findByText('personalization');
  return workspace.props!;
}

describe('RootView settings refresh', () => {
  it('replaces the settings, which re-applies title and theme', async () => {
    let current = { ...CLUB, club_name: '旧名字', theme_color: '#0B57D0' };
    const props = await openPersonalization(() => HttpResponse.json(current));
    await waitFor(() => expect(document.title).toBe('旧名字'));

    current = { ...CLUB, club_name: '新名字', theme_color: '#000000' };
    await act(() => props.onRefreshSettings());
    expect(document.title).toBe('新名字');
    expect(document.documentElement.style.getPropertyValue('--brand-tint')).toBe('#E0E0E0');
    expect(workspace.props!.settings!.club_name).toBe('新名字');
  });

  it('keeps the settings when the refresh fails', async () => {
    let failing = false;
    const props = await openPersonalization(() =>
      failing ? HttpResponse.error() : HttpResponse.json({ ...CLUB, club_name: '稳定' }),
    );
    await waitFor(() => expect(document.title).toBe('稳定'));
    failing = true;
    await act(() => props.onRefreshSettings());
    expect(document.title).toBe('稳定');
    expect(workspace.props!.settings!.club_name).toBe('稳定');
  });
});
