// The calendar the browser-mode demonstration records are dated by: counted from the local
// day of `now`, so the demo looks current on whatever day it is built. Local times of day
// become stored UTC times through the one UTC offset in force at `now`, the rule the host's
// seed follows for the books it creates, so both give the same records for the same day.

import { twoDigits } from "../calendar/localCalendar";

const DAY_MS = 86_400_000;
const MINUTE_MS = 60_000;

// A calendar day, kept as its midnight in UTC so that days count without time zones.
export type CalendarDay = Date;

export interface DemoCalendar {
  // The seed day moved by `days` (negative: before it).
  day(days: number): CalendarDay;
  // Day `dayOfMonth` of the month `months` after the seed day's month (negative: before), or
  // that month's last day when it is shorter.
  dayOfMonth(months: number, dayOfMonth: number): CalendarDay;
  // The ISO 8601 UTC text of `date` at the local time of day hours:minutes.
  at(date: CalendarDay, hours: number, minutes: number): string;
}

export function demoCalendar(now: Date): DemoCalendar {
  const today = Date.UTC(now.getFullYear(), now.getMonth(), now.getDate());
  const offsetMs = -now.getTimezoneOffset() * MINUTE_MS;
  return {
    day: (days) => new Date(today + days * DAY_MS),
    dayOfMonth(months, dayOfMonth) {
      const first = new Date(today);
      const year = first.getUTCFullYear();
      const month = first.getUTCMonth() + months;
      const last = new Date(Date.UTC(year, month + 1, 0)).getUTCDate();
      return new Date(Date.UTC(year, month, Math.min(dayOfMonth, last)));
    },
    at: (date, hours, minutes) =>
      new Date(date.getTime() + (hours * 60 + minutes) * MINUTE_MS - offsetMs).toISOString(),
  };
}

// "2027-01-04".
export function isoDateText(date: CalendarDay): string {
  return date.toISOString().slice(0, 10);
}

// "01月04日", as communications and analyses are dated.
export function paddedMonthDayText(date: CalendarDay): string {
  return `${twoDigits(date.getUTCMonth() + 1)}月${twoDigits(date.getUTCDate())}日`;
}

// "1月04日", as follow-up labels name a day.
export function monthDayLabel(date: CalendarDay): string {
  return `${date.getUTCMonth() + 1}月${twoDigits(date.getUTCDate())}日`;
}

// "270104", as quotation and order codes carry their day.
export function codeDateText(date: CalendarDay): string {
  return `${twoDigits(date.getUTCFullYear() % 100)}${twoDigits(date.getUTCMonth() + 1)}${twoDigits(date.getUTCDate())}`;
}
