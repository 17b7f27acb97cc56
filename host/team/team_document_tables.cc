#include "team/team_tables.h"

namespace tb {

const std::string_view kTeamDocumentTables = R"sql(
CREATE TABLE document_versions (
  id text NOT NULL,
  version bigint NOT NULL,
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
  updated_at text NOT NULL,
  updated_by text NOT NULL,
  PRIMARY KEY (id, version)
);
)sql";

}  // namespace tb
