// Linux counterpart of starting "rundll32 url.dll,FileProtocolHandler" or "explorer": GIO's
// "gio open" (or another opener) in a session of its own.
#include "platform/desktop_open.h"
#include "platform/process_start.h"

namespace tb {

Status openDetached(const DesktopOpener& opener, const std::string& target) {
  if (opener.command.empty()) return Error{"no opener program"};
  std::vector<std::string> args(opener.command.begin() + 1, opener.command.end());
  args.push_back(target);
  Result<std::int64_t> started = startProcess(opener.command.front(), args, {.searchPath = true});
  if (!started.ok()) return started.error();
  return okStatus();
}

}  // namespace tb
