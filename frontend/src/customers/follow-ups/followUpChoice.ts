// The two other ways of choosing a follow-up time: a number of days ahead, or a calendar
// date, each with a time of day. Like a typed phrase, a choice counts only in the future.
import { atLocalTime, localDate } from "../../foundation/calendar/localCalendar";
import type { TimeOfDay } from "../../foundation/calendar/localCalendar";

export const DAYS_AHEAD_CHOICES = [1, 2, 3, 5, 7, 10, 14, 30] as const;

// "HH:MM" as a time field gives it.
export function parseClock(text: string): TimeOfDay | null {
  const match = /^(\d{2}):(\d{2})$/.exec(text);
  if (!match) {
    return null;
  }
  const hours = Number(match[1]);
  const minutes = Number(match[2]);
  return hours <= 23 && minutes <= 59 ? { hours, minutes } : null;
}

function future(time: Date | null, now: Date): Date | null {
  return time !== null && time > now ? time : null;
}

export function daysAheadTime(days: number, clock: string, now: Date): Date | null {
  const time = parseClock(clock);
  if (!time || !Number.isInteger(days)) {
    return null;
  }
  return future(atLocalTime(now, days, time), now);
}

// date is "YYYY-MM-DD" as a date field gives it; an empty date is no choice yet.
export function exactDateTime(date: string, clock: string, now: Date): Date | null {
  const day = /^(\d{4})-(\d{2})-(\d{2})$/.exec(date);
  const time = parseClock(clock);
  if (!day || !time) {
    return null;
  }
  return future(localDate(Number(day[1]), Number(day[2]), Number(day[3]), time), now);
}
