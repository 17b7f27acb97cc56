#pragma once
// Holding back the other seats' saves of one record until this transaction ends, whether
// the record is stored yet or not: a row lock (SELECT ... FOR UPDATE) cannot lock a row that
// does not exist, so two seats creating the same new record would both insert it, and the
// later one would write over the earlier's fields.
// Thread safety: as the connection.

#include <string_view>

#include "support/result.h"
#include "team/pg_connection.h"

namespace tb {

// Waits for, then holds until commit or rollback, the lock on `id` of `table` in the
// connection's schema (a transaction-scoped advisory lock; two names sharing a hash only wait
// for each other). Call inside a transaction, before reading the record. Errors: those of
// pgStatementError.
Status lockRecordForSave(PgConnection& connection, std::string_view table, std::string_view id);

}  // namespace tb
