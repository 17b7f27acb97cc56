import { describe, expect, it } from "vitest";

import { readFollowUpPhrase, readTimeOfDay } from "./followUpPhrase";
import { pinTimeZone } from "../../foundation/testing/timeZone";

// Eight hours ahead of UTC, so a reader that slips into UTC days or hours is caught.
pinTimeZone("Asia/Shanghai", -480);

const at = (local: string) => new Date(`${local}+08:00`);

function read(phrase: string, now: string): string | null {
  const result = readFollowUpPhrase(phrase, at(now));
  return result === null ? null : result.toISOString();
}

const expected = (local: string | null) => (local === null ? null : at(local).toISOString());

describe("readFollowUpPhrase", () => {
  it.each<[string, string, string, string | null]>([
    // The phrases of the input hint.
    ["tomorrow afternoon", "明天下午3点", "2026-07-28T10:00:00", "2026-07-29T15:00:00"],
    ["days ahead with half an hour", "7天后上午9点半", "2026-07-28T10:00:00", "2026-08-04T09:30:00"],
    ["a calendar date", "8月12日下午2点", "2026-07-28T10:00:00", "2026-08-12T14:00:00"],
    ["a time without a day", "中午12点", "2026-07-28T10:00:00", null],
    // Today only counts while the time is still ahead.
    ["today, already passed", "今天下午3点", "2026-07-28T16:00:00", null],
    ["today, still ahead", "今天下午3点", "2026-07-28T14:00:00", "2026-07-28T15:00:00"],
    ["exactly now is not later", "今天下午3点", "2026-07-28T15:00:00", null],
    ["yesterday is always past", "昨天下午3点", "2026-07-28T10:00:00", null],
    ["the day after tomorrow", "后天晚上8点", "2026-07-28T10:00:00", "2026-07-30T20:00:00"],
    ["zero days ahead is today", "0天后晚上11点", "2026-07-28T10:00:00", "2026-07-28T23:00:00"],
    ["a day without a time", "3天后", "2026-07-28T10:00:00", null],
    ["the time may come first", "上午9点明天", "2026-07-28T10:00:00", "2026-07-29T09:00:00"],
    ["a named day wins over a date", "明天8月12日上午9点", "2026-07-28T10:00:00", "2026-07-29T09:00:00"],
    // White space of any kind is ignored.
    ["spaces", "明天 下午 3 点", "2026-07-28T10:00:00", "2026-07-29T15:00:00"],
    ["full-width space, new line", "明天\u3000下午\n3点", "2026-07-28T10:00:00", "2026-07-29T15:00:00"],
    // Periods of the day.
    ["afternoon 13 stays 13", "明天下午13点", "2026-07-28T10:00:00", "2026-07-29T13:00:00"],
    ["morning 12 is midnight", "明天上午12点", "2026-07-28T10:00:00", "2026-07-29T00:00:00"],
    ["noon 12 stays noon", "明天中午12点", "2026-07-28T10:00:00", "2026-07-29T12:00:00"],
    ["noon 1 is 13", "明天中午1点", "2026-07-28T10:00:00", "2026-07-29T13:00:00"],
    ["noon 11 stays 11", "明天中午11点", "2026-07-28T10:00:00", "2026-07-29T11:00:00"],
    ["evening 8 is 20", "明天晚上8点", "2026-07-28T10:00:00", "2026-07-29T20:00:00"],
    ["no period keeps the hour", "明天8点", "2026-07-28T10:00:00", "2026-07-29T08:00:00"],
    ["时 as the hour word", "明天10时", "2026-07-28T10:00:00", "2026-07-29T10:00:00"],
    // Minutes.
    ["minutes with 分", "明天上午9点05分", "2026-07-28T10:00:00", "2026-07-29T09:05:00"],
    ["minutes without 分", "明天上午9点45", "2026-07-28T10:00:00", "2026-07-29T09:45:00"],
    ["hour 24", "明天24点", "2026-07-28T10:00:00", null],
    ["minute 60", "明天9点60分", "2026-07-28T10:00:00", null],
    // Dates.
    ["a date without 日", "8月12下午2点", "2026-07-28T10:00:00", "2026-08-12T14:00:00"],
    ["30 February", "2月30日上午10点", "2026-01-10T10:00:00", null],
    ["month 13", "13月1日上午9点", "2026-07-28T10:00:00", null],
    ["day 0", "8月0日上午9点", "2026-07-28T10:00:00", null],
    ["a passed date moves to next year", "1月5日上午9点", "2026-01-06T10:00:00", "2027-01-05T09:00:00"],
    ["a date later today stays", "7月28日下午2点", "2026-07-28T13:00:00", "2026-07-28T14:00:00"],
    ["a date earlier today moves", "7月28日下午2点", "2026-07-28T15:00:00", "2027-07-28T14:00:00"],
    ["a date at exactly now moves", "7月28日下午2点", "2026-07-28T14:00:00", "2027-07-28T14:00:00"],
    ["a passed year stays passed", "2025年1月5日上午9点", "2026-07-28T10:00:00", null],
    ["a coming year", "2027年1月5日上午9点", "2026-07-28T10:00:00", "2027-01-05T09:00:00"],
    ["five digits are no year", "12027年1月5日上午9点", "2026-07-28T10:00:00", "2027-01-05T09:00:00"],
    // Month ends and the year end, where local and UTC days part.
    ["tomorrow past a month end", "明天上午9点", "2026-01-31T10:00:00", "2026-02-01T09:00:00"],
    ["two days past February", "后天下午2点", "2026-02-27T10:00:00", "2026-03-01T14:00:00"],
    ["tomorrow across the year", "明天上午9点", "2026-12-31T07:00:00", "2027-01-01T09:00:00"],
    ["days ahead across the year", "3天后上午8点", "2026-12-30T06:00:00", "2027-01-02T08:00:00"],
    ["new year's day moves to next year", "1月1日上午9点", "2026-12-31T20:00:00", "2027-01-01T09:00:00"],
    ["new year's eve late", "12月31日晚上11点半", "2026-12-31T23:40:00", "2027-12-31T23:30:00"],
    // Leap days.
    ["two days ahead in a leap February", "后天下午2点", "2028-02-27T10:00:00", "2028-02-29T14:00:00"],
    ["a leap day in a leap year", "2月29日上午9点", "2028-01-10T10:00:00", "2028-02-29T09:00:00"],
    ["a leap day in another year", "2月29日上午9点", "2027-01-10T10:00:00", null],
    ["a leap day passed never slips into March", "2月29日上午9点", "2028-03-01T10:00:00", null],
    ["a leap day with its year", "2028年2月29日下午3点", "2027-06-01T10:00:00", "2028-02-29T15:00:00"],
    ["no leap day in 2100", "2100年2月29日下午3点", "2027-06-01T10:00:00", null],
    // Nonsense.
    ["empty", "", "2026-07-28T10:00:00", null],
    ["words only", "下周找时间联系", "2026-07-28T10:00:00", null],
    ["too many days for any calendar", "99999999999天后上午9点", "2026-07-28T10:00:00", null],
  ])("%s: %j", (_name, phrase, now, want) => {
    expect(read(phrase, now)).toBe(expected(want));
  });

  it.each([
    ["words", `${"客户回复了".repeat(40_000)}明天下午3点`, "2026-07-29T15:00:00"],
    ["digits", `${"1".repeat(200_000)}下午3点`, null],
  ])("reads a pasted text of 200,000 %s at once", (_name, text, want) => {
    expect(read(text, "2026-07-28T10:00:00")).toBe(expected(want));
  });
});

describe("readTimeOfDay", () => {
  it.each([
    ["下午3点半", { hours: 15, minutes: 30 }],
    ["上午12点", { hours: 0, minutes: 0 }],
    ["晚上11点59分", { hours: 23, minutes: 59 }],
    ["下午0点", { hours: 12, minutes: 0 }],
    // The first time in the phrase counts, even when a later one would read.
    ["25点或下午3点", null],
    ["三点", null],
  ])("%j", (phrase, time) => {
    expect(readTimeOfDay(phrase)).toEqual(time);
  });
});
