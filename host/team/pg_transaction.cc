#include "team/pg_transaction.h"

#include <string_view>

namespace tb {

Result<PgTransaction> PgTransaction::begin(PgConnection& connection) {
  return beginWith(connection, "BEGIN");
}

Result<PgTransaction> PgTransaction::beginSnapshot(PgConnection& connection) {
  return beginWith(connection, "BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY");
}

Result<PgTransaction> PgTransaction::beginWith(PgConnection& connection, const char* statement) {
  if (auto begun = connection.run(statement); !begun.ok()) return begun.error();
  return PgTransaction(&connection);
}

PgTransaction::~PgTransaction() {
  // A lost connection has rolled back on the server already; nothing to report here.
  if (connection_ != nullptr) (void)connection_->run("ROLLBACK");
}

Status PgTransaction::commit() {
  PgConnection* connection = connection_;
  connection_ = nullptr;
  if (connection == nullptr) return {};
  auto committed = connection->query("COMMIT");
  if (!committed.ok()) return committed.error();
  // The server answers COMMIT of a failed transaction with a rollback, not an error.
  if (std::string_view(PQcmdStatus(const_cast<PGresult*>(committed->result()))) != "COMMIT") {
    return Error{"team transaction was rolled back"};
  }
  return {};
}

}  // namespace tb
