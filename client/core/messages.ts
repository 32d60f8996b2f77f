// Inbox and message operations of the signed-in user and of administrators.
import { apiGet, apiPost } from './api';
import type { Inbox, Message, Recipient } from './records';

export function fetchMessages(): Promise<Inbox> {
  return apiGet<Inbox>('/api/messages');
}

export async function markMessageRead(id: number): Promise<void> {
  await apiPost(`/api/messages/${id}/read`);
}

/** Sends a message to one user, or to all members when `recipient_id` is null. */
export async function sendMessage(recipient_id: number | null, title: string, body: string): Promise<void> {
  await apiPost('/api/messages', { recipient_id, title, body });
}

export function fetchRecipients(): Promise<Recipient[]> {
  return apiGet<Recipient[]>('/api/messages/recipients');
}

export function fetchSentMessages(): Promise<Message[]> {
  return apiGet<Message[]>('/api/messages/sent');
}
