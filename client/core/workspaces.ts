// The workspaces a signed-in user can enter from the lobby, in display order.
import type { ClubSettings, User } from './records';

export type WorkspaceKey = 'kvn' | 'zongce' | 'personal';

export interface WorkspaceCard {
  key: WorkspaceKey;
  badge: string;
  /** Class of the badge's gradient. */
  accent: 'ws-accent-brand' | 'ws-accent-green' | 'ws-accent-orange';
  name: string;
  description: string;
  tags: readonly string[];
  adminOnly: boolean;
}

export const WORKSPACE_CARDS: readonly WorkspaceCard[] = [
  {
    key: 'kvn',
    badge: 'K',
    accent: 'ws-accent-brand',
    name: 'Korvane',
    description: '机器人竞赛项目知识传承平台',
    tags: ['作品库', 'AI 助手', '我的 / 审批'],
    adminOnly: false,
  },
  {
    key: 'zongce',
    badge: '测',
    accent: 'ws-accent-green',
    name: '综测',
    description: '综合素质测评申报与辅导员审核',
    tags: ['细则', '申报', '审核队列'],
    adminOnly: false,
  },
  {
    key: 'personal',
    badge: '设',
    accent: 'ws-accent-orange',
    name: '个性化',
    description: '社团品牌与权限定制',
    tags: ['名称 / 主题色 / 图标', '辅导员任免'],
    adminOnly: true,
  },
];

/** What the root view hands to every workspace frame. */
export interface WorkspaceFrameProps {
  user: User;
  settings: ClubSettings | null;
  /** Back to the lobby. */
  onExit: () => void;
  /** Called after the header bar has cleared the stored session. */
  onLogout: () => void;
}
