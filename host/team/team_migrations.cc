#include "team/team_migrations.h"

#include <array>

namespace tb {

namespace {

constexpr std::array<TeamMigration, 1> kMigrations = {{
    {1, R"sql(
CREATE TABLE schema_version (
  version integer PRIMARY KEY,
  applied_at timestamptz NOT NULL DEFAULT now(),
  program_version text NOT NULL,
  seat text NOT NULL
);
)sql"},
}};

}  // namespace

std::span<const TeamMigration> teamMigrations() { return kMigrations; }

}  // namespace tb
