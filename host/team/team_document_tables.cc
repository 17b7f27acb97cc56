#include "team/team_tables.h"

namespace tb {

// Ids and timestamps compare byte by byte (COLLATE "C"), as on the desk: lists are ordered by
// the timestamp text, whatever the database's own collation. `latest` marks the one version
// of each document that saves build on and lists show; flipping it is no change to the
// version, so it leaves updated_at and updated_by alone.
const std::string_view kTeamDocumentTables = R"sql(
CREATE TABLE document_versions (
  id text COLLATE "C" NOT NULL,
  version bigint NOT NULL CHECK (version >= 1),
  tool_id text NOT NULL,
  document_number text NOT NULL,
  customer_id text NOT NULL,
  customer_name text NOT NULL,
  currency text NOT NULL,
  amount double precision NOT NULL,
  status text NOT NULL,
  source_document_id text NOT NULL DEFAULT '',
  relation_type text NOT NULL DEFAULT '',
  payload text NOT NULL,
  created_at text NOT NULL,
  updated_at text COLLATE "C" NOT NULL,
  updated_by text NOT NULL,
  latest boolean NOT NULL,
  PRIMARY KEY (id, version)
);
CREATE UNIQUE INDEX document_versions_latest ON document_versions (id) WHERE latest;
CREATE INDEX document_versions_listing ON document_versions (updated_at DESC, id) WHERE latest;
)sql";

}  // namespace tb
