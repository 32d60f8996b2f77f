// Display of the service's time stamps.

const pad2 = (value: number): string => String(value).padStart(2, '0');

/**
 * Shows an ISO 8601 time stamp in local time as YYYY-MM-DD HH:mm. A stamp
 * without a zone offset is read as local time; text that is not a date is
 * shown as it came.
 */
export function formatDateTime(timestamp: string): string {
  const date = new Date(timestamp);
  if (Number.isNaN(date.getTime())) return timestamp;
  return (
    `${date.getFullYear()}-${pad2(date.getMonth() + 1)}-${pad2(date.getDate())} ` +
    `${pad2(date.getHours())}:${pad2(date.getMinutes())}`
  );
}
