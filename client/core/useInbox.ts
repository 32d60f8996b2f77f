// Inbox state of one header bar: fetched at once, polled every minute while the
// bar lives, with read marks applied locally. Every failure here is silent and
// keeps the last good state.
import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { fetchMessages, markMessageRead } from './messages';
import type { Inbox, Message } from './records';

export const INBOX_POLL_MS = 60000;

/** The inbox after one message was read, unless an answer already counted it. */
function withMessageRead(inbox: Inbox, id: number): Inbox {
  const entry = inbox.items.find((item) => item.id === id);
  if (!entry || entry.is_read) return inbox;
  return {
    unread: Math.max(0, inbox.unread - 1),
    items: inbox.items.map((item) => (item.id === id ? { ...item, is_read: true } : item)),
  };
}

export function useInbox() {
  const [inbox, setInbox] = useState<Inbox | null>(null);
  const [expandedId, setExpandedId] = useState<number | null>(null);
  // Answers that arrive after the header bar is gone are dropped.
  const alive = useRef(true);
  // Read marks under way, so that quick repeated clicks send only one.
  const marking = useRef(new Set<number>());

  const refresh = useCallback(() => {
    fetchMessages().then(
      (answer) => {
        if (alive.current) setInbox(answer);
      },
      () => {},
    );
  }, []);

  useEffect(() => {
    alive.current = true;
    refresh();
    const timer = setInterval(refresh, INBOX_POLL_MS);
    return () => {
      alive.current = false;
      clearInterval(timer);
    };
  }, [refresh]);

  const choose = (message: Message) => {
    setExpandedId((current) => (current === message.id ? null : message.id));
    if (message.is_read || marking.current.has(message.id)) return;
    marking.current.add(message.id);
    markMessageRead(message.id)
      .then(
        () => {
          if (alive.current) setInbox((current) => current && withMessageRead(current, message.id));
        },
        () => {},
      )
      .finally(() => marking.current.delete(message.id));
  };

  const collapse = () => setExpandedId(null);

  return { inbox, expandedId, refresh, choose, collapse };
}
