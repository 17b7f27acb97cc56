/*
 * Lends out the shared session under a lock; after close(), callers already holding a copy still
 * keep it alive.
 */
#include "team/team_store_session.h"

#include "support/errors.h"

namespace tb {

Result<std::shared_ptr<TeamSession>> TeamStoreSession::get(std::string_view step) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!session_) return errorf("%s: %s is closed", step, storeName_);
  return session_;
}

void TeamStoreSession::close() {
  std::lock_guard<std::mutex> lock(mu_);
  session_.reset();
}

}  // namespace tb
