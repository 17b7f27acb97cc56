// The text of a failed host call: the host's message, or the page's own when there is none.

export function errorText(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === "string") return error;
  return "";
}

export function failureText(error: unknown, fallback: string): string {
  return errorText(error).trim() || fallback;
}
