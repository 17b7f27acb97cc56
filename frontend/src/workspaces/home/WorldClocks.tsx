import { useState } from "react";

import {
  chooseClockZone,
  CLOCK_CITIES,
  cityOf,
  OFFICE_CLOSED,
  OFFICE_OPEN,
  readClock,
  readClockZones,
  writeClockZones,
} from "./worldClocks";

function ClockCard({
  slot,
  zones,
  now,
  onChoose,
}: {
  slot: number;
  zones: readonly string[];
  now: Date;
  onChoose: (slot: number, zone: string) => void;
}) {
  const zone = zones[slot];
  const city = cityOf(zone);
  const reading = readClock(zone, now);
  return (
    <div className="clock-card">
      <div className="clock-card-top">
        <select
          aria-label={`选择第 ${slot + 1} 个世界时间`}
          title="选择时区"
          value={zone}
          onChange={(event) => onChoose(slot, event.target.value)}
        >
          {CLOCK_CITIES.map((option) => (
            <option
              key={option.zone}
              value={option.zone}
              disabled={option.zone !== zone && zones.includes(option.zone)}
            >
              {option.city} · {option.code}
            </option>
          ))}
        </select>
        <span className={reading.office ? "office-mark open" : "office-mark"}>
          {reading.office ? OFFICE_OPEN : OFFICE_CLOSED}
        </span>
      </div>
      <time className="clock-time">{reading.time}</time>
      <p className="clock-place">
        {city.region} · {city.city} · {reading.date}
      </p>
    </div>
  );
}

// Four clocks; the choice is kept in browser storage (for this visit only when that fails).
export function WorldClocks({ now }: { now: Date }) {
  const [zones, setZones] = useState(readClockZones);
  const choose = (slot: number, zone: string) => {
    const next = chooseClockZone(zones, slot, zone);
    if (!next) return;
    setZones(next);
    writeClockZones(next);
  };
  return (
    <section className="workspace-panel home-panel world-clocks" aria-labelledby="world-clocks-title">
      <header className="home-panel-head">
        <p className="panel-kicker">WORLD DESKS</p>
        <h2 id="world-clocks-title">世界时间</h2>
      </header>
      <div className="clock-grid" role="group" aria-label="世界时间">
        {zones.map((_, slot) => (
          <ClockCard key={slot} slot={slot} zones={zones} now={now} onChoose={choose} />
        ))}
      </div>
    </section>
  );
}
