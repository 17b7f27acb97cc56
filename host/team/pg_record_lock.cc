#include "team/pg_record_lock.h"

#include <string>

namespace tb {

Status lockRecordForSave(PgConnection& connection, std::string_view table, std::string_view id) {
  // Advisory locks are shared by the whole database, so the schema is part of the name.
  auto locked = connection.query(
      "SELECT pg_advisory_xact_lock(hashtextextended(current_schema() || '/' || $1 || '/' || $2, 0))",
      {std::string(table), std::string(id)});
  if (!locked.ok()) return locked.error();
  return okStatus();
}

}  // namespace tb
