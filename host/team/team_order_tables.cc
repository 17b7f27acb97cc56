#include "team/team_tables.h"

namespace tb {

// Ids and times compare byte by byte ("C"), as the desk orders them, whatever the
// database's own collation. The free texts of an order are bytea: the desk keeps them byte
// for byte, NUL included, which text cannot hold. Payload and snapshot are JSON the host
// checked or wrote, so they are valid UTF-8 without NUL.
const std::string_view kTeamOrderTables = R"sql(
CREATE TABLE orders (
  id text COLLATE "C" PRIMARY KEY,
  order_number bytea NOT NULL,
  status bytea NOT NULL,
  amount double precision NOT NULL,
  currency bytea NOT NULL,
  customer_id text COLLATE "C" NOT NULL,
  customer_name bytea NOT NULL,
  customer_snapshot text NOT NULL,
  payload text NOT NULL,
  created_at text COLLATE "C" NOT NULL,
  updated_at text COLLATE "C" NOT NULL,
  updated_by text NOT NULL
);
CREATE INDEX orders_by_update ON orders (updated_at DESC, id);
CREATE INDEX orders_by_customer ON orders (customer_id, updated_at DESC, id);
)sql";

}  // namespace tb
