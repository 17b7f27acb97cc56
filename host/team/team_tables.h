#pragma once
// The tables of each record kind on the team server, each the SQL of one migration
// (team_migrations.cc keeps their order). Every row records who wrote it last (updated_by,
// the seat) and when, by the server's clock (updated_at, RFC 3339 UTC as the desk stores
// write it). Released SQL never changes: a later change is a new migration.

#include <string_view>

namespace tb {

// save_receipts: one row per acknowledged save, written in the save's own transaction, so a
// save whose commit was cut off by a lost connection can be told committed or not.
extern const std::string_view kTeamReceiptTables;
extern const std::string_view kTeamDocumentTables;
extern const std::string_view kTeamCustomerTables;
extern const std::string_view kTeamOrderTables;
extern const std::string_view kTeamProductTables;

}  // namespace tb
