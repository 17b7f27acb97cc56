// The manual communication form: its defaults, its check and the entry it records.
import { randomId } from "../../foundation/bridge/clock";
import type { CustomerCommunication } from "../api/types";
import { localClock, localIsoDate, twoDigits } from "../../foundation/calendar/localCalendar";

export const COMMUNICATION_CHANNELS = ["WhatsApp", "邮件", "国际站", "微信", "电话", "其他"] as const;

export const CONTENT_REQUIRED = "请填写本次沟通内容";

export interface CommunicationDraft {
  channel: string;
  time: string; // "YYYY-MM-DDTHH:MM" as a local date-time field gives it
  title: string;
  content: string;
  note: string;
}

export function communicationDraft(now: Date): CommunicationDraft {
  return {
    channel: COMMUNICATION_CHANNELS[0],
    time: `${localIsoDate(now)}T${localClock(now)}`,
    title: "",
    content: "",
    note: "",
  };
}

export function communicationProblem(draft: CommunicationDraft): string {
  return draft.content.trim() === "" ? CONTENT_REQUIRED : "";
}

// "2026/07/28 14:05" in local time.
export function occurredAtText(time: Date): string {
  const day = `${time.getFullYear()}/${twoDigits(time.getMonth() + 1)}/${twoDigits(time.getDate())}`;
  return `${day} ${localClock(time)}`;
}

// A cleared or unreadable time field records the time the form was opened.
function chosenTime(text: string, openedAt: Date): Date {
  const match = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})/.exec(text);
  if (!match) return openedAt;
  const [, year, month, day, hours, minutes] = match.map(Number);
  const time = new Date(year!, month! - 1, day, hours, minutes);
  return Number.isNaN(time.getTime()) ? openedAt : time;
}

export function communicationEntry(
  draft: CommunicationDraft,
  openedAt: Date,
  id: string = randomId(),
): CustomerCommunication {
  const content = draft.content.trim();
  const note = draft.note.trim();
  return {
    id,
    occurredAt: occurredAtText(chosenTime(draft.time, openedAt)),
    channel: draft.channel,
    title: draft.title.trim() || "客户沟通",
    summary: note || content,
    originalContent: content,
    aiSummary: "",
    note,
  };
}
