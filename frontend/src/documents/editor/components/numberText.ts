// Typed text of a number field: whatever is not a finite number counts as 0.
export function numberFromText(text: string): number {
  const value = Number(text);
  return text.trim() !== "" && Number.isFinite(value) ? value : 0;
}
