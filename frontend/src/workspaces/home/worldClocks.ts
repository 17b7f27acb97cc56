// The four world clocks: which cities can be shown, the stored choice, and what a clock reads
// at a given instant. Times in other zones come from Intl.DateTimeFormat, never from offsets
// written by hand, so daylight-saving changes follow the browser's zone data.
import { readStoredJson, writeStoredJson } from "../../foundation/storage/storage";
import { WORLD_CLOCKS_KEY } from "../../foundation/storage/keys";

export interface ClockCity {
  region: string;
  city: string;
  code: string;
  zone: string;
}

export const CLOCK_CITIES: readonly ClockCity[] = [
  { region: "中国", city: "上海", code: "SHA", zone: "Asia/Shanghai" },
  { region: "中东", city: "迪拜", code: "DXB", zone: "Asia/Dubai" },
  { region: "欧洲", city: "伦敦", code: "LON", zone: "Europe/London" },
  { region: "欧洲", city: "柏林", code: "BER", zone: "Europe/Berlin" },
  { region: "欧洲", city: "巴黎", code: "PAR", zone: "Europe/Paris" },
  { region: "东欧", city: "莫斯科", code: "MOW", zone: "Europe/Moscow" },
  { region: "欧亚", city: "伊斯坦布尔", code: "IST", zone: "Europe/Istanbul" },
  { region: "北美东部", city: "纽约", code: "NYC", zone: "America/New_York" },
  { region: "北美中部", city: "芝加哥", code: "CHI", zone: "America/Chicago" },
  { region: "北美山地", city: "丹佛", code: "DEN", zone: "America/Denver" },
  { region: "北美西部", city: "洛杉矶", code: "LAX", zone: "America/Los_Angeles" },
  { region: "加拿大", city: "多伦多", code: "TOR", zone: "America/Toronto" },
  { region: "墨西哥", city: "墨西哥城", code: "MEX", zone: "America/Mexico_City" },
  { region: "南美洲", city: "圣保罗", code: "SAO", zone: "America/Sao_Paulo" },
  { region: "日本", city: "东京", code: "TYO", zone: "Asia/Tokyo" },
  { region: "韩国", city: "首尔", code: "SEL", zone: "Asia/Seoul" },
  { region: "东南亚", city: "新加坡", code: "SIN", zone: "Asia/Singapore" },
  { region: "东南亚", city: "曼谷", code: "BKK", zone: "Asia/Bangkok" },
  { region: "南亚", city: "孟买", code: "BOM", zone: "Asia/Kolkata" },
  { region: "大洋洲", city: "悉尼", code: "SYD", zone: "Australia/Sydney" },
];

export const DEFAULT_CLOCK_ZONES: readonly string[] = [
  "Asia/Dubai",
  "Europe/London",
  "America/New_York",
  "America/Los_Angeles",
];

const STORE_VERSION = 1;
const SLOTS = 4;

export function cityOf(zone: string): ClockCity {
  return CLOCK_CITIES.find((city) => city.zone === zone) ?? CLOCK_CITIES[0];
}

// Exactly four zones, all different, all from the city list.
export function isClockSet(zones: unknown): zones is string[] {
  return (
    Array.isArray(zones) &&
    zones.length === SLOTS &&
    zones.every((zone) => CLOCK_CITIES.some((city) => city.zone === zone)) &&
    new Set(zones).size === SLOTS
  );
}

export function clockZonesFromStored(value: unknown): string[] {
  const stored = value as { version?: unknown; zones?: unknown } | null | undefined;
  if (stored?.version === STORE_VERSION && isClockSet(stored.zones)) return [...stored.zones];
  return [...DEFAULT_CLOCK_ZONES];
}

export function readClockZones(): string[] {
  return clockZonesFromStored(readStoredJson(WORLD_CLOCKS_KEY));
}

// False when the browser refuses the write or the set is not a valid one (never written).
export function writeClockZones(zones: readonly string[]): boolean {
  if (!isClockSet(zones)) return false;
  return writeStoredJson(WORLD_CLOCKS_KEY, { version: STORE_VERSION, zones });
}

// The set with `slot` showing `zone`, or null when another slot already shows it.
export function chooseClockZone(zones: readonly string[], slot: number, zone: string): string[] | null {
  if (zones.some((shown, index) => shown === zone && index !== slot)) return null;
  const next = zones.map((shown, index) => (index === slot ? zone : shown));
  return isClockSet(next) ? next : null;
}

export interface ClockReading {
  time: string;
  // Month, day and short weekday in that zone, e.g. "12/15 周二".
  date: string;
  office: boolean;
}

export const OFFICE_OPEN = "办公中";
export const OFFICE_CLOSED = "非办公时段";

const formatters = new Map<string, Intl.DateTimeFormat>();

function formatterFor(zone: string): Intl.DateTimeFormat {
  let formatter = formatters.get(zone);
  if (!formatter) {
    formatter = new Intl.DateTimeFormat("zh-CN", {
      timeZone: zone,
      hourCycle: "h23",
      month: "2-digit",
      day: "2-digit",
      weekday: "short",
      hour: "2-digit",
      minute: "2-digit",
      second: "2-digit",
    });
    formatters.set(zone, formatter);
  }
  return formatter;
}

// Office hours are 9:00 up to but not including 18:00 in the clock's own zone.
export function readClock(zone: string, now: Date): ClockReading {
  const parts: Record<string, string> = {};
  for (const part of formatterFor(zone).formatToParts(now)) parts[part.type] = part.value;
  const hour = Number(parts.hour);
  return {
    time: `${parts.hour}:${parts.minute}:${parts.second}`,
    date: `${parts.month}/${parts.day} ${parts.weekday}`,
    office: hour >= 9 && hour < 18,
  };
}
