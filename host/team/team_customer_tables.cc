#include "team/team_tables.h"

namespace tb {

const std::string_view kTeamCustomerTables = R"sql(
CREATE TABLE customers (
  id text PRIMARY KEY,
  payload text NOT NULL,
  created_at text NOT NULL,
  updated_at text NOT NULL,
  updated_by text NOT NULL
);
CREATE INDEX customers_by_creation ON customers (created_at, id);
)sql";

}  // namespace tb
