#include "team/team_tables.h"

namespace tb {

// Asset bytes are kept once per content (SHA-256, hex) however many products attach them.
// Ids and timestamps compare byte by byte ("C"), as the desk store orders them.
const std::string_view kTeamProductTables = R"sql(
CREATE TABLE products (
  id text COLLATE "C" PRIMARY KEY,
  payload text NOT NULL,
  created_at text COLLATE "C" NOT NULL,
  updated_at text COLLATE "C" NOT NULL,
  updated_by text NOT NULL
);
CREATE INDEX products_by_save ON products (updated_at DESC, id);
CREATE TABLE asset_contents (
  sha256 text COLLATE "C" PRIMARY KEY CHECK (sha256 ~ '^[0-9a-f]{64}$'),
  bytes bytea NOT NULL,
  size bigint NOT NULL CHECK (size = octet_length(bytes)),
  updated_at text COLLATE "C" NOT NULL,
  updated_by text NOT NULL
);
CREATE TABLE product_assets (
  id text COLLATE "C" PRIMARY KEY,
  product_id text COLLATE "C" NOT NULL REFERENCES products (id) ON DELETE CASCADE,
  kind text NOT NULL,
  name text NOT NULL,
  mime_type text NOT NULL,
  size bigint NOT NULL,
  sha256 text COLLATE "C" NOT NULL REFERENCES asset_contents (sha256),
  created_at text COLLATE "C" NOT NULL,
  updated_at text COLLATE "C" NOT NULL,
  updated_by text NOT NULL
);
CREATE INDEX product_assets_by_product ON product_assets (product_id, created_at, id);
CREATE INDEX product_assets_by_content ON product_assets (sha256);
)sql";

}  // namespace tb
