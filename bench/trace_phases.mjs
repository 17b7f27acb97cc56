// Where the renderer's main thread spends its time in a Chromium trace taken with the
// "devtools.timeline" category: self time per event name (style, layout, paint, script...),
// so a benchmark can say which phase dominates, not only the total.

// { name: milliseconds of self thread time } on the CrRendererMain thread of `trace`.
export function mainThreadPhases(trace) {
  const main = trace.find((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain');
  if (!main) return {};
  const events = trace
    .filter((e) => e.ph === 'X' && e.pid === main.pid && e.tid === main.tid && e.tdur !== undefined)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const self = {};
  const open = [];
  for (const event of events) {
    while (open.length && open.at(-1).ts + open.at(-1).dur <= event.ts) open.pop();
    const parent = open.at(-1);
    if (parent) self[parent.name] -= event.tdur;
    self[event.name] = (self[event.name] ?? 0) + event.tdur;
    open.push(event);
  }
  return Object.fromEntries(Object.entries(self).map(([name, us]) => [name, us / 1000]));
}

// The `count` largest phases of `phases` divided by `per`, as "name 1.2" pairs for a summary line.
export function topPhases(phases, per, count = 8) {
  return Object.entries(phases)
    .filter(([name]) => name !== 'ThreadControllerImpl::RunTask')
    .sort((a, b) => b[1] - a[1])
    .slice(0, count)
    .map(([name, ms]) => `${name} ${(ms / per).toFixed(1)}`)
    .join(', ');
}

// For each keydown on the main thread of `trace`: the milliseconds of main-thread tasks from
// that key to the end of the first frame after it (its layerization), i.e. the CPU time the
// keystroke costs before its result can be shown.
export function keyToFrameCpu(trace) {
  const main = trace.find((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain');
  if (!main) return [];
  const events = trace.filter((e) => e.ph === 'X' && e.pid === main.pid && e.tid === main.tid).sort((a, b) => a.ts - b.ts);
  const tasks = events.filter((e) => e.name === 'ThreadControllerImpl::RunTask');
  const keys = events.filter((e) => e.name === 'EventDispatch' && e.args?.data?.type === 'keydown');
  return keys.flatMap((key) => {
    const start = tasks.findLast((task) => task.ts <= key.ts)?.ts ?? key.ts;
    const frame = events.find((e) => e.name === 'Layerize' && e.ts > key.ts);
    if (!frame) return [];
    const end = frame.ts + frame.dur;
    return [tasks.filter((task) => task.ts >= start && task.ts < end).reduce((sum, task) => sum + (task.tdur ?? 0), 0) / 1000];
  });
}
