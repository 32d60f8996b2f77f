// The inbox dialog that hangs below the header bar: announcements to all
// members and private messages, newest first, one of them expanded at a time.
import type { Ref } from 'preact';
import { FEEDBACK_ADDRESS } from './config';
import { formatDateTime } from './format';
import type { Inbox, Message } from './records';

interface InboxPanelProps {
  inbox: Inbox | null;
  expandedId: number | null;
  onChoose: (message: Message) => void;
  panelRef?: Ref<HTMLDivElement>;
}

function metaLine(message: Message): string {
  const sender = message.sender_username || '系统';
  const kind = message.recipient_id === null ? '全体消息' : '私信';
  return `${sender} · ${kind} · ${formatDateTime(message.created_at)}`;
}

function InboxEntry({ message, expanded, onChoose }: {
  message: Message;
  expanded: boolean;
  onChoose: (message: Message) => void;
}) {
  return (
    <li class={message.is_read ? 'inbox-entry' : 'inbox-entry unread'}>
      <button type="button" class="inbox-entry-head" aria-expanded={expanded} onClick={() => onChoose(message)}>
        <span class="inbox-title">
          {!message.is_read && <span class="unread-dot" role="img" aria-label="未读" />}
          <span>{message.title}</span>
        </span>
        <span class="inbox-meta">{metaLine(message)}</span>
      </button>
      {expanded && <div class="inbox-body">{message.body}</div>}
    </li>
  );
}

function InboxList({ inbox, expandedId, onChoose }: Omit<InboxPanelProps, 'panelRef'>) {
  if (!inbox) return <div class="placeholder-card" aria-hidden="true" />;
  if (inbox.items.length === 0) {
    return <p class="inbox-empty">还没有消息，管理员的公告和私信会出现在这里</p>;
  }
  return (
    <ul class="inbox-list">
      {inbox.items.map((message) => (
        <InboxEntry key={message.id} message={message} expanded={message.id === expandedId} onChoose={onChoose} />
      ))}
    </ul>
  );
}

export function InboxPanel({ inbox, expandedId, onChoose, panelRef }: InboxPanelProps) {
  const unread = inbox?.unread ?? 0;
  return (
    <div class="inbox-panel" role="dialog" aria-label="我的信箱" ref={panelRef}>
      <div class="inbox-head">
        <h2>我的信箱</h2>
        {unread > 0 && <span class="inbox-count">{unread} 条未读</span>}
      </div>
      <div class="inbox-scroll">
        <InboxList inbox={inbox} expandedId={expandedId} onChoose={onChoose} />
      </div>
      <p class="inbox-foot">
        意见反馈邮箱：<span class="selectable">{FEEDBACK_ADDRESS}</span>
      </p>
    </div>
  );
}
