// Calendar arithmetic in the user's local time zone. Days are counted between local
// midnights, so a day with a daylight-saving change still counts as one day.

const DAY_MS = 86_400_000;

export const twoDigits = (n: number): string => String(n).padStart(2, "0");

export function startOfLocalDay(time: Date): Date {
  return new Date(time.getFullYear(), time.getMonth(), time.getDate());
}

// Whole local calendar days from the day of `from` to the day of `to`.
export function localDayDifference(from: Date, to: Date): number {
  return Math.round((startOfLocalDay(to).getTime() - startOfLocalDay(from).getTime()) / DAY_MS);
}

export interface TimeOfDay {
  hours: number;
  minutes: number;
}

// The local day of `day` moved by `days`, at the given time of day; null past the range of Date.
export function atLocalTime(day: Date, days: number, time: TimeOfDay): Date | null {
  const result = new Date(
    day.getFullYear(),
    day.getMonth(),
    day.getDate() + days,
    time.hours,
    time.minutes,
  );
  return Number.isNaN(result.getTime()) ? null : result;
}

// A calendar date at a time of day, or null when the date does not exist (30 February).
export function localDate(year: number, month: number, day: number, time: TimeOfDay): Date | null {
  const result = new Date(year, month - 1, day, time.hours, time.minutes);
  result.setFullYear(year); // two-digit years would otherwise land in the 1900s
  const exists =
    result.getFullYear() === year && result.getMonth() === month - 1 && result.getDate() === day;
  return exists ? result : null;
}

// "HH:MM" of a time in local time.
export function localClock(time: Date): string {
  return `${twoDigits(time.getHours())}:${twoDigits(time.getMinutes())}`;
}

// "YYYY-MM-DD" of a time's local day.
export function localIsoDate(time: Date): string {
  return `${time.getFullYear()}-${twoDigits(time.getMonth() + 1)}-${twoDigits(time.getDate())}`;
}
