#pragma once
// Whether a database may have changed since an earlier look, seen from one connection: the
// commits of every other connection (in this process or another) through PRAGMA data_version,
// and the connection's own row changes through its change counter. Two equal marks of one
// connection mean no row changed in between; unequal marks may also come from a write that
// was rolled back.
// Thread safety: as the connection's.

#include <sqlite3.h>

#include <cstdint>

#include "support/result.h"

namespace tb {

struct SqliteChangeMark {
  std::int64_t dataVersion = 0;
  std::int64_t ownChanges = 0;
  bool operator==(const SqliteChangeMark&) const = default;
};

// Take it before reading what it is to describe, so that what was read is never older than
// the mark. Errors carry SQLite's own text.
Result<SqliteChangeMark> changeMark(sqlite3* db);

}  // namespace tb
