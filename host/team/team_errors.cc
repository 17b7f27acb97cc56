/*
 * Builds the unreachable-server error and recognises it by its exact message, so any prefix added
 * to that message would hide it.
 */
#include "team/team_errors.h"

#include "support/errors.h"

namespace tb {

Error teamServerUnreachable() { return Error{std::string(kTeamServerUnreachable), true}; }

bool isTeamServerUnreachable(const Error& error) { return error.message == kTeamServerUnreachable; }

Error teamErrorIn(std::string_view what, const Error& cause) {
  if (isTeamServerUnreachable(cause)) return cause;
  return errorf("%s: %w", what, cause);
}

}  // namespace tb
