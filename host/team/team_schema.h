#pragma once
// Each tenant's records on the team server live in a schema of their own, named by the
// tenant code. Its table schema_version records which migrations ran; at every connection
// the missing ones run, in order, in one transaction. A schema that a newer program has
// migrated further than this one knows is refused before anything is written.
// Thread safety: uses the caller's connection; two programs preparing the same schema at once
// take turns on the server.

#include <span>
#include <string>
#include <string_view>

#include "support/result.h"
#include "team/pg_connection.h"

namespace tb {

struct TeamMigration {
  int version;           // 1, 2, 3 ... in list order
  std::string_view sql;  // run with the tenant's schema as the search path
};

// Who migrated: kept with each version, for the message a program too old reads.
struct TeamSchemaWriter {
  std::string programVersion;
  std::string seat;
};

// The schema's name: the tenant code itself, which must match the tenant code pattern
// (lower-case letters, digits and hyphens; no quoting trouble, no reserved "pg_" prefix).
// Error: "invalid tenant code for team schema".
Result<std::string> teamSchemaName(std::string_view tenantCode);

// Brings the tenant's schema up to the last migration of `migrations`, creating it when
// missing, and leaves the connection's search path on it. Returns the version now in force.
// Errors: "invalid tenant code for team schema", "team migrations are out of order",
// "团队数据的版本（<n>）比本程序支持的（<m>）新，由程序 <version> 写入；请先升级本程序"
// (nothing written), "prepare team schema: <cause>" (nothing written either), and the
// unreachable message unchanged.
Result<int> prepareTeamSchema(PgConnection& connection, std::string_view tenantCode,
                              std::span<const TeamMigration> migrations, const TeamSchemaWriter& writer);

}  // namespace tb
