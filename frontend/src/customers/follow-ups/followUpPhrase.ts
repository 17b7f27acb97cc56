// Reads a typed Chinese follow-up phrase such as "明天下午3点", "7天后上午9点半" or
// "8月12日下午2点" into a time. A phrase must name a time of day and a day, and the result
// must lie in the future; anything else reads as no time at all, so nothing vague is saved.
import { atLocalTime, localDate } from "../../foundation/calendar/localCalendar";
import type { TimeOfDay } from "../../foundation/calendar/localCalendar";

export const FOLLOW_UP_PHRASE_HINT = "支持“明天下午3点”“7天后上午9点半”“8月12日下午2点”";

const timeOfDayPattern = /(上午|中午|下午|晚上)?(\d{1,2})[点时](半|(\d{1,2})分?)?/;
const namedDays: ReadonlyArray<[string, number]> = [
  ["昨天", -1],
  ["今天", 0],
  ["明天", 1],
  ["后天", 2],
];
// The look-behinds start a match only where a run of digits starts: "12025年" is no year 2025,
// and a long run of pasted digits is scanned once instead of once per digit.
const daysAheadPattern = /(?<!\d)(\d+)天后/;
const datePattern = /(?<!\d)(?:(\d{4})年)?(\d+)月(\d+)日?/;

function withPeriod(period: string | undefined, hours: number): number {
  if ((period === "下午" || period === "晚上") && hours < 12) {
    return hours + 12;
  }
  if (period === "中午" && hours < 11) {
    return hours + 12;
  }
  return period === "上午" && hours === 12 ? 0 : hours;
}

export function readTimeOfDay(phrase: string): TimeOfDay | null {
  const match = timeOfDayPattern.exec(phrase);
  if (!match) {
    return null;
  }
  const [, period, hourDigits, minutePart, minuteDigits] = match;
  const hours = Number(hourDigits);
  const minutes = minutePart === "半" ? 30 : Number(minuteDigits ?? 0);
  if (hours > 23 || minutes > 59) {
    return null;
  }
  return { hours: withPeriod(period, hours), minutes };
}

function daysFromToday(phrase: string): number | null {
  for (const [word, days] of namedDays) {
    if (phrase.includes(word)) {
      return days;
    }
  }
  const ahead = daysAheadPattern.exec(phrase);
  return ahead ? Number(ahead[1]) : null;
}

// Without a year the date is the next one to come: this year's, or next year's once passed.
function calendarDate(phrase: string, time: TimeOfDay, now: Date): Date | null {
  const match = datePattern.exec(phrase);
  if (!match) {
    return null;
  }
  const [, yearDigits, monthDigits, dayDigits] = match;
  const month = Number(monthDigits);
  const day = Number(dayDigits);
  if (yearDigits !== undefined) {
    return localDate(Number(yearDigits), month, day, time);
  }
  const thisYear = localDate(now.getFullYear(), month, day, time);
  if (thisYear === null || thisYear > now) {
    return thisYear;
  }
  return localDate(now.getFullYear() + 1, month, day, time);
}

function phraseTime(phrase: string, now: Date): Date | null {
  const time = readTimeOfDay(phrase);
  if (!time) {
    return null;
  }
  const days = daysFromToday(phrase);
  return days === null ? calendarDate(phrase, time, now) : atLocalTime(now, days, time);
}

// The follow-up time a phrase names, or null. White space anywhere is ignored.
export function readFollowUpPhrase(text: string, now: Date): Date | null {
  const result = phraseTime(text.replace(/\s+/gu, ""), now);
  return result !== null && result > now ? result : null;
}
