// How a scheduled follow-up reads in the list and the detail view, against the current time.
import { localClock, localDayDifference } from "../../foundation/calendar/localCalendar";

export interface FollowUpDescription {
  primary: string; // "8月12日 14:00"
  relative: string; // "今天", "明天", "{n}天后" or "已超过{n}天"
  overdue: boolean;
  today: boolean;
}

export function relativeDayText(days: number): string {
  if (days < 0) {
    return `已超过${-days}天`;
  }
  if (days === 0) {
    return "今天";
  }
  return days === 1 ? "明天" : `${days}天后`;
}

// null when scheduledAt is not a readable time.
export function describeFollowUp(scheduledAt: string, now: Date): FollowUpDescription | null {
  const scheduled = new Date(scheduledAt);
  if (scheduledAt === "" || Number.isNaN(scheduled.getTime())) {
    return null;
  }
  const days = localDayDifference(now, scheduled);
  return {
    primary: `${scheduled.getMonth() + 1}月${scheduled.getDate()}日 ${localClock(scheduled)}`,
    relative: relativeDayText(days),
    overdue: days < 0,
    today: days === 0,
  };
}
