#pragma once
// The migrations of a tenant's team schema, oldest first. Append only: a released migration
// never changes, since servers that ran it keep what it made.

#include <span>

#include "team/team_schema.h"

namespace tb {

std::span<const TeamMigration> teamMigrations();

}  // namespace tb
