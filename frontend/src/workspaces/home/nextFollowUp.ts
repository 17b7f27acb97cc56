// The next follow-up date the home page proposes for a customer, and the label a chosen date
// becomes when the follow-up is completed.
import { localDate, localDayDifference, localIsoDate, twoDigits } from "../../customers";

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
  const date = monthDay && localDate(now.getFullYear(), Number(monthDay[1]), Number(monthDay[2]), NOON);
  return localIsoDate(date ?? now);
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
