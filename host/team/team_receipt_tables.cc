/*
 * Holds the receipts table's SQL; the time index serves deleting receipts by age.
 */
#include "team/team_tables.h"

namespace tb {

const std::string_view kTeamReceiptTables = R"sql(
CREATE TABLE save_receipts (
  id text PRIMARY KEY,
  saved_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX save_receipts_by_time ON save_receipts (saved_at);
)sql";

}  // namespace tb
