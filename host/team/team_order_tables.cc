#include "team/team_tables.h"

namespace tb {

const std::string_view kTeamOrderTables = R"sql(
CREATE TABLE orders (
  id text PRIMARY KEY,
  order_number text NOT NULL,
  status text NOT NULL,
  amount double precision NOT NULL,
  currency text NOT NULL,
  customer_id text NOT NULL,
  customer_name text NOT NULL,
  customer_snapshot text NOT NULL,
  payload text NOT NULL,
  created_at text NOT NULL,
  updated_at text NOT NULL,
  updated_by text NOT NULL
);
CREATE INDEX orders_by_update ON orders (updated_at DESC, id);
CREATE INDEX orders_by_customer ON orders (customer_id, updated_at DESC, id);
)sql";

}  // namespace tb
