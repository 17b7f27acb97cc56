// What the follow-up dialog starts from and what it hands back.
import type { CustomerFollowUp } from "../api/types";
import { daysAheadTime, exactDateTime } from "./followUpChoice";
import { readFollowUpPhrase } from "./followUpPhrase";
import { localClock, localIsoDate } from "../../foundation/calendar/localCalendar";

export type FollowUpMode = "text" | "relative" | "exact";

export interface FollowUpDraft {
  mode: FollowUpMode;
  phrase: string;
  days: string;
  relativeTime: string;
  exactDate: string; // "" or "YYYY-MM-DD"
  exactTime: string;
  note: string;
}

const DEFAULT_CLOCK = "09:00";

// A completed follow-up, or one without a time, is no follow-up to edit.
export function currentFollowUp(followUp: CustomerFollowUp | null): CustomerFollowUp | null {
  if (!followUp || !followUp.scheduledAt || followUp.completedAt) {
    return null;
  }
  return followUp;
}

function scheduledTime(followUp: CustomerFollowUp | null): Date | null {
  const time = followUp ? new Date(followUp.scheduledAt) : null;
  return time && !Number.isNaN(time.getTime()) ? time : null;
}

// An existing follow-up opens on its own date and time; a new one on a typed phrase.
export function startFollowUpDraft(current: CustomerFollowUp | null): FollowUpDraft {
  const scheduled = scheduledTime(current);
  const clock = scheduled ? localClock(scheduled) : DEFAULT_CLOCK;
  return {
    mode: current ? "exact" : "text",
    phrase: "",
    days: "3",
    relativeTime: clock,
    exactDate: scheduled ? localIsoDate(scheduled) : "",
    exactTime: clock,
    note: current?.note ?? "",
  };
}

// Number("") is 0: a blank choice must not read as today.
function daysOf(text: string): number {
  return /^\d+$/.test(text) ? Number(text) : Number.NaN;
}

// The time the draft names in its current mode, or null when it names none in the future.
export function draftFollowUpTime(draft: FollowUpDraft, now: Date): Date | null {
  switch (draft.mode) {
    case "text":
      return readFollowUpPhrase(draft.phrase, now);
    case "relative":
      return daysAheadTime(daysOf(draft.days), draft.relativeTime, now);
    case "exact":
      return exactDateTime(draft.exactDate, draft.exactTime, now);
  }
}

export function savedFollowUp(time: Date, note: string): CustomerFollowUp {
  return { scheduledAt: time.toISOString(), note: note.trim(), completedAt: "" };
}

export function followUpPreview(time: Date | null): string {
  if (!time) {
    return "设置时间后会在这里显示最终安排";
  }
  const day = `${time.getFullYear()}年${time.getMonth() + 1}月${time.getDate()}日`;
  return `将在 ${day} ${localClock(time)} 跟进`;
}
