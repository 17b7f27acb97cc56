// The renderer's main-thread CPU time in a Chromium trace (categories "toplevel"): on a shared
// machine it grows far less with the load than wall-clock figures do.

// Milliseconds of the main thread's tasks in `trace`, the parsed traceEvents.
export function mainThreadCpu(trace) {
  const main = trace.find((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain');
  if (!main) return NaN;
  return trace
    .filter((e) => e.ph === 'X' && e.name === 'ThreadControllerImpl::RunTask' && e.pid === main.pid && e.tid === main.tid)
    .reduce((sum, e) => sum + (e.tdur ?? 0), 0) / 1000;
}

// Runs `work` while `page` is traced; resolves to its result and the main-thread CPU time.
export async function tracedCpu(browser, page, work) {
  await browser.startTracing(page, { categories: ['toplevel'] });
  const result = await work();
  const trace = JSON.parse((await browser.stopTracing()).toString()).traceEvents;
  return { result, cpu: mainThreadCpu(trace) };
}
