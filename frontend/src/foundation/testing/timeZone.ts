// Runs a test file in a fixed local time zone. Call it at the top of the file, before any
// table builds a Date: the zone must be in force when the test cases are collected.
import { afterAll, expect, it } from "vitest";

export function pinTimeZone(zone: string, januaryOffsetMinutes: number): void {
  const previous = process.env.TZ;
  process.env.TZ = zone;
  afterAll(() => {
    if (previous === undefined) {
      delete process.env.TZ;
    } else {
      process.env.TZ = previous;
    }
  });
  // Without this the rest of the file could pass in the machine's zone and prove nothing.
  it(`runs in ${zone}`, () => {
    expect(new Date(2026, 0, 15).getTimezoneOffset()).toBe(januaryOffsetMinutes);
  });
}
