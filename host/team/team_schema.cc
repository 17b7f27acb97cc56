/*
 * Brings one tenant's schema up to date on an open connection. prepareTeamSchema settles the
 * tenant code, the migration order and the quoted name before migrate opens a transaction. Inside
 * it the lock comes first, then the search path, then the stored version, and only migrations
 * beyond that version run. The path has to be set before the version is read or a migration runs,
 * since their SQL names tables without a schema.
 */
#include "team/team_schema.h"

#include "config/brand.h"
#include "support/errors.h"
#include "team/pg_transaction.h"
#include "team/team_errors.h"

namespace tb {

namespace {

struct StoredVersion {
  int version = 0;  // 0: the schema has no schema_version table yet
  std::string programVersion;
};

// Versions must run 1, 2, 3 without gaps, because migrate uses the stored version as an offset
// into the list and the list's size as the newest version.
Status checkOrder(std::span<const TeamMigration> migrations) {
  for (std::size_t i = 0; i < migrations.size(); ++i) {
    if (migrations[i].version != static_cast<int>(i) + 1) return Error{"team migrations are out of order"};
  }
  return {};
}

Result<StoredVersion> storedVersion(PgConnection& connection, const std::string& quotedSchema) {
  // to_regclass gives NULL for a missing schema or table, where selecting from it would fail and
  // abort the transaction. It parses its argument as an identifier, hence the quoted name.
  auto exists = connection.query("SELECT to_regclass($1) IS NOT NULL", {quotedSchema + ".schema_version"});
  if (!exists.ok()) return exists.error();
  if (exists->text(0, 0) != "t") return StoredVersion{};
  auto last =
      connection.query("SELECT version, program_version FROM schema_version ORDER BY version DESC LIMIT 1");
  if (!last.ok()) return last.error();
  if (last->rows() == 0) return StoredVersion{};
  return StoredVersion{std::stoi(last->text(0, 0)), last->text(0, 1)};
}

Error newerSchema(const StoredVersion& stored, std::size_t known) {
  return errorf("团队数据的版本（%d）比本程序支持的（%d）新，由程序 %s 写入；请先升级本程序", stored.version,
                known, stored.programVersion);
}

// Runs one migration's SQL and records it in the caller's transaction, so neither stays without
// the other.
Status applyMigration(PgConnection& connection, const TeamMigration& migration,
                      const TeamSchemaWriter& writer) {
  std::string step = formatMessage("migration %d", {migration.version});
  if (auto ran = connection.run(migration.sql); !ran.ok()) return teamErrorIn(step, ran.error());
  auto recorded =
      connection.query("INSERT INTO schema_version (version, program_version, seat) VALUES ($1, $2, $3)",
                       {std::to_string(migration.version), writer.programVersion, writer.seat});
  if (!recorded.ok()) return teamErrorIn(step, recorded.error());
  return {};
}

Error prepareError(const Error& cause) { return teamErrorIn("prepare team schema", cause); }

// Everything between BEGIN and COMMIT; an early return rolls the whole of it back.
Result<int> migrate(PgConnection& connection, const std::string& schema, const std::string& quotedSchema,
                    std::span<const TeamMigration> migrations, const TeamSchemaWriter& writer) {
  auto transaction = PgTransaction::begin(connection);
  if (!transaction.ok()) return prepareError(transaction.error());
  // Two programs connecting at once would otherwise both create the same schema and tables.
  auto locked = connection.query("SELECT pg_advisory_xact_lock(hashtextextended($1, 0))",
                                 {"tarnwick-box team schema " + schema});
  if (!locked.ok()) return prepareError(locked.error());
  // Session-wide once committed; a rollback restores the previous path.
  auto pathSet = connection.query("SELECT set_config('search_path', $1, false)", {quotedSchema});
  if (!pathSet.ok()) return prepareError(pathSet.error());
  auto stored = storedVersion(connection, quotedSchema);
  if (!stored.ok()) return prepareError(stored.error());
  if (stored->version > static_cast<int>(migrations.size())) return newerSchema(*stored, migrations.size());
  if (stored->version < static_cast<int>(migrations.size())) {
    if (auto made = connection.run("CREATE SCHEMA IF NOT EXISTS " + quotedSchema); !made.ok())
      return prepareError(made.error());
    // With version 4 stored and six migrations, subspan(4) leaves 5 and 6; a new schema's 0 leaves
    // all six.
    for (const TeamMigration& migration : migrations.subspan(static_cast<std::size_t>(stored->version))) {
      if (auto applied = applyMigration(connection, migration, writer); !applied.ok())
        return prepareError(applied.error());
    }
  }
  // The end of the transaction also releases the advisory lock, so a program waiting for it then
  // reads the new version and skips these migrations.
  if (auto committed = transaction->commit(); !committed.ok()) return prepareError(committed.error());
  // Also right when nothing ran: the stored version then equalled the list's size.
  return static_cast<int>(migrations.size());
}

}  // namespace

Result<std::string> teamSchemaName(std::string_view tenantCode) {
  if (!matchesTenantCodePattern(tenantCode)) return Error{"invalid tenant code for team schema"};
  return std::string(tenantCode);
}

Result<int> prepareTeamSchema(PgConnection& connection, std::string_view tenantCode,
                              std::span<const TeamMigration> migrations, const TeamSchemaWriter& writer) {
  auto schema = teamSchemaName(tenantCode);
  if (!schema.ok()) return schema.error();
  if (auto ordered = checkOrder(migrations); !ordered.ok()) return ordered.error();
  // Tenant codes may contain hyphens, which SQL accepts in an identifier only when it is quoted.
  auto quoted = connection.quotedIdentifier(*schema);
  if (!quoted.ok()) return prepareError(quoted.error());
  return migrate(connection, *schema, *quoted, migrations, writer);
}

}  // namespace tb
