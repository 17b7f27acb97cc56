// The next follow-up date the home page proposes for a customer, and the label a chosen date
// becomes when the follow-up is completed.
import { localDate, localDayDifference, localIsoDate, twoDigits } from "../../foundation/calendar/localCalendar";

const NOON = { hours: 12, minutes: 0 };
const MONTH_DAY = /^(\d{1,2})月(\d{1,2})日$/;
const ISO_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

// "明天" → tomorrow, "8月2日" → 2 August of this year, anything else → today; "YYYY-MM-DD".
export function proposeNextDate(nextFollowUpLabel: string, now: Date): string {
  const label = nextFollowUpLabel.trim();
  if (label === "明天") {
    return localIsoDate(new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1));
  }
  const monthDay = MONTH_DAY.exec(label);
  const date = monthDay && namedDay(Number(monthDay[1]), Number(monthDay[2]), now);
  return localIsoDate(date ?? now);
}

// A label carries no year: near the end of a year, "1月03日" was written for the coming
// January, so the next year's day is taken when it is nearer to today than this year's.
function namedDay(month: number, day: number, now: Date): Date | null {
  const thisYear = localDate(now.getFullYear(), month, day, NOON);
  const nextYear = localDate(now.getFullYear() + 1, month, day, NOON);
  if (!thisYear || !nextYear) return thisYear;
  const nearer = localDayDifference(now, nextYear) < -localDayDifference(now, thisYear);
  return nearer ? nextYear : thisYear;
}

export const UNSCHEDULED = "待安排";

// "今天", "明天", "8月02日", or "待安排" for a date that cannot be read.
export function nextDateLabel(dateText: string, now: Date): string {
  const parts = ISO_DATE.exec(dateText);
  const date = parts && localDate(Number(parts[1]), Number(parts[2]), Number(parts[3]), NOON);
  if (!date) return UNSCHEDULED;
  const days = localDayDifference(now, date);
  if (days === 0) return "今天";
  if (days === 1) return "明天";
  return `${date.getMonth() + 1}月${twoDigits(date.getDate())}日`;
}
