/*
 * Supplies the ordered list of team schema migrations as a view over a constant array.
 */
#include "team/team_migrations.h"

#include <array>

#include "team/team_tables.h"

namespace tb {

namespace {

// Version 1 has to create schema_version, because applying a migration ends with an insert into
// it.
const std::array<TeamMigration, 6> kMigrations = {{
    {1, R"sql(
CREATE TABLE schema_version (
  version integer PRIMARY KEY,
  applied_at timestamptz NOT NULL DEFAULT now(),
  program_version text NOT NULL,
  seat text NOT NULL
);
)sql"},
    {2, kTeamReceiptTables},
    {3, kTeamDocumentTables},
    {4, kTeamCustomerTables},
    {5, kTeamOrderTables},
    {6, kTeamProductTables},
}};

}  // namespace

std::span<const TeamMigration> teamMigrations() { return kMigrations; }

}  // namespace tb
