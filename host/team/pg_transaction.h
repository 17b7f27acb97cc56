#pragma once
// A transaction on one team connection, rolled back on destruction unless committed.
// Thread safety: the caller keeps other threads off the connection while it is open.

#include "support/result.h"
#include "team/pg_connection.h"

namespace tb {

class PgTransaction {
 public:
  // Errors: those of pgStatementError.
  static Result<PgTransaction> begin(PgConnection& connection);
  // A read-only transaction whose statements all see one snapshot, taken at its first
  // statement (REPEATABLE READ), so related reads agree with each other.
  static Result<PgTransaction> beginSnapshot(PgConnection& connection);

  PgTransaction(PgTransaction&& other) noexcept : connection_(other.connection_) {
    other.connection_ = nullptr;
  }
  PgTransaction& operator=(PgTransaction&&) = delete;
  PgTransaction(const PgTransaction&) = delete;
  PgTransaction& operator=(const PgTransaction&) = delete;
  ~PgTransaction();

  Status commit();

 private:
  explicit PgTransaction(PgConnection* connection) : connection_(connection) {}
  static Result<PgTransaction> beginWith(PgConnection& connection, const char* statement);
  PgConnection* connection_;  // null once committed or rolled back
};

}  // namespace tb
