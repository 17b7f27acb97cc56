#pragma once
// Turns SIGINT and SIGTERM into a call on a thread of our own, so that serve mode can stop
// its server and return normally instead of being killed.
// Thread safety: may be called from any thread; onStopSignal runs on the watcher thread.

namespace tb::serve {

// Blocks SIGINT and SIGTERM in the calling thread (and so in every thread it starts from
// now on) and, from then on for the life of the process, calls `onStopSignal` on a
// dedicated thread for each of them instead of letting them end the process. A signal that
// lands on a thread which does not block them (one that a library started before) is handed
// on to that thread. A later call only blocks the signals in its own thread and replaces
// `onStopSignal`.
void routeStopSignalsTo(void (*onStopSignal)());

}  // namespace tb::serve
