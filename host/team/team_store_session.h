#pragma once
// The team session a store works through, held until the store is closed (the session
// itself stays open for the other stores).
// Thread safety: safe for concurrent use.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "support/result.h"
#include "team/team_session.h"

namespace tb {

class TeamStoreSession {
 public:
  // `storeName` names the store in the error of a call after close, e.g. "order store".
  TeamStoreSession(std::shared_ptr<TeamSession> session, std::string_view storeName)
      : session_(std::move(session)), storeName_(storeName) {}

  // The session, or "<step>: <store name> is closed".
  Result<std::shared_ptr<TeamSession>> get(std::string_view step);
  void close();

 private:
  std::mutex mu_;
  std::shared_ptr<TeamSession> session_;  // guarded by mu_; null once closed
  std::string storeName_;
};

}  // namespace tb
