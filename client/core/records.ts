// Records exchanged with the service by the client foundation (wire names stay snake_case).

export interface User {
  id: number;
  username: string;
  student_id: string | null;
  is_admin: boolean;
  is_counselor: boolean;
}

export interface LoginResponse {
  token: string;
  user: User;
}

export interface DownloadedFile {
  blob: Blob;
  filename: string;
}

export interface ClubSettings {
  club_name: string;
  theme_color: string;
  welcome_text: string;
  logo_url: string | null;
  logo_updated_at: string | null;
}

export interface Message {
  id: number;
  title: string;
  body: string;
  /** Null for a message to all members. */
  recipient_id: number | null;
  /** Null for a message from the system. */
  sender_username: string | null;
  is_read: boolean;
  created_at: string;
}

export interface Inbox {
  unread: number;
  items: Message[];
}

export interface Recipient {
  id: number;
  username: string;
  student_id: string | null;
}
