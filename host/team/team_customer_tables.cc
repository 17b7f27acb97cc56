#include "team/team_tables.h"

namespace tb {

// Ids and times compare byte by byte ("C"), as the desk orders them, whatever the
// database's own collation. The payload is the record's JSON, which holds any text escaped.
const std::string_view kTeamCustomerTables = R"sql(
CREATE TABLE customers (
  id text COLLATE "C" PRIMARY KEY,
  payload text NOT NULL,
  created_at text COLLATE "C" NOT NULL,
  updated_at text COLLATE "C" NOT NULL,
  updated_by text NOT NULL
);
CREATE INDEX customers_by_creation ON customers (created_at, id);
)sql";

}  // namespace tb
