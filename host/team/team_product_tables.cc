#include "team/team_tables.h"

namespace tb {

// Asset bytes are kept once per content (SHA-256, hex) however many products attach them.
const std::string_view kTeamProductTables = R"sql(
CREATE TABLE products (
  id text PRIMARY KEY,
  payload text NOT NULL,
  created_at text NOT NULL,
  updated_at text NOT NULL,
  updated_by text NOT NULL
);
CREATE TABLE asset_contents (
  sha256 text PRIMARY KEY CHECK (sha256 ~ '^[0-9a-f]{64}$'),
  bytes bytea NOT NULL,
  size bigint NOT NULL
);
CREATE TABLE product_assets (
  id text PRIMARY KEY,
  product_id text NOT NULL REFERENCES products (id) ON DELETE CASCADE,
  kind text NOT NULL,
  name text NOT NULL,
  mime_type text NOT NULL,
  size bigint NOT NULL,
  sha256 text NOT NULL REFERENCES asset_contents (sha256),
  created_at text NOT NULL,
  updated_by text NOT NULL
);
CREATE INDEX product_assets_by_product ON product_assets (product_id, created_at, id);
CREATE INDEX product_assets_by_content ON product_assets (sha256);
)sql";

}  // namespace tb
