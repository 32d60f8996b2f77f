import { fireEvent, render, screen } from '@testing-library/preact';
import { http, HttpResponse } from 'msw';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { server } from '../test/server';
import { LobbyView } from './LobbyView';
import type { ClubSettings, User } from './records';
import { ADMIN, at, CLUB, MEMBER } from './viewFixtures';
import { WORKSPACE_CARDS } from './workspaces';

beforeEach(() => {
  server.use(http.get(at('/api/messages'), () => HttpResponse.json({ unread: 0, items: [] })));
});

function renderLobby(user: User, settings: ClubSettings | null = null) {
  const onEnter = vi.fn();
  render(<LobbyView user={user} settings={settings} onEnter={onEnter} onLogout={() => {}} />);
  return onEnter;
}

const card = (name: string) => screen.getByRole('button', { name: new RegExp(`^${name}`) }) as HTMLButtonElement;

describe('LobbyView', () => {
  it('shows the three cards in order with their texts', () => {
    renderLobby(ADMIN);
    const names = screen.getAllByRole('button').filter((b) => b.classList.contains('ws-card'));
    expect(names.map((b) => b.querySelector('.ws-name')!.textContent)).toEqual(['Korvane', '综测', '个性化']);
    expect(card('综测').textContent).toContain('综合素质测评申报与辅导员审核');
    expect(card('Korvane').querySelector('.ws-accent-brand')!.textContent).toBe('K');
    expect([...card('个性化').querySelectorAll('.ws-tag')].map((t) => t.textContent)).toEqual([
      '名称 / 主题色 / 图标',
      '辅导员任免',
    ]);
  });

  it.each([
    ['the welcome text of the club', CLUB, '欢迎回来 · 各工作区相互独立，可随时返回大厅切换'],
    ['the built-in welcome text', null, '机器人竞赛项目知识传承平台 · 各工作区相互独立，可随时返回大厅切换'],
  ])('puts %s under the title', (_case, settings, line) => {
    renderLobby(MEMBER, settings);
    expect(screen.getByText(line)).toBeTruthy();
  });

  it('locks the administrators-only card for a member', () => {
    const onEnter = renderLobby(MEMBER);
    const locked = card('个性化');
    expect(locked.disabled).toBe(true);
    expect(locked.textContent).toContain('管理员专属');
    expect(locked.querySelector('.ws-action')!.textContent).toBe('不可用');
    fireEvent.click(locked);
    expect(onEnter).not.toHaveBeenCalled();
  });

  it.each(WORKSPACE_CARDS.map((entry) => [entry.name, entry.key] as const))(
    'enters %s with the key %s for an administrator',
    (name, key) => {
      const onEnter = renderLobby(ADMIN);
      const button = card(name);
      expect(button.disabled).toBe(false);
      expect(button.textContent).not.toContain('管理员专属');
      expect(button.querySelector('.ws-action')!.textContent).toBe('进入');
      fireEvent.click(button);
      expect(onEnter).toHaveBeenCalledWith(key);
    },
  );
});
