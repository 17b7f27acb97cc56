#pragma once
// The SQL of the document store on the team server. Every write re-checks, in its own
// conditions, that the version the save read is still the latest (`latest`) and unchanged
// (its updated_at): a row another seat is writing is locked until that seat commits, and the
// check is then made again on what it committed, so of two racing saves exactly one applies.
// Inserts that meet an existing key or a second latest version insert nothing. Every
// statement that writes returns the version it wrote, so an empty answer means "not applied".

#include <string_view>

#include "team/pg_document_rows.h"

namespace tb::pg_document_sql {

inline constexpr std::string_view kLatest =
    "SELECT " TB_PG_DOCUMENT_COLUMNS " FROM document_versions WHERE id = $1 AND latest";

inline constexpr std::string_view kExact =
    "SELECT " TB_PG_DOCUMENT_COLUMNS " FROM document_versions WHERE id = $1 AND version = $2";

inline constexpr std::string_view kVersions =
    "SELECT " TB_PG_DOCUMENT_COLUMNS " FROM document_versions WHERE id = $1 ORDER BY version DESC";

// One index scan of the latest versions, already in the order lists are shown.
inline constexpr std::string_view kList =
    "SELECT " TB_PG_DOCUMENT_COLUMNS " FROM document_versions WHERE latest "
    "ORDER BY updated_at DESC, id";

// $1 to $15: the columns in table order, updated_by last.
inline constexpr std::string_view kInsert =
    "INSERT INTO document_versions (" TB_PG_DOCUMENT_COLUMNS ", latest) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, true) "
    "ON CONFLICT DO NOTHING RETURNING version";

// $1 to $15 as for kInsert, $16 the updated_at read. created_at never changes, so its check
// only confirms the row.
inline constexpr std::string_view kOverwrite =
    "UPDATE document_versions SET tool_id = $3, document_number = $4, customer_id = $5, "
    "customer_name = $6, currency = $7, amount = $8, status = $9, source_document_id = $10, "
    "relation_type = $11, payload = $12, updated_at = $14, updated_by = $15 "
    "WHERE id = $1 AND version = $2 AND created_at = $13 AND updated_at = $16 AND latest "
    "RETURNING version";

// $1 id, $2 version and $3 updated_at read: the version the next one follows.
inline constexpr std::string_view kRetire =
    "UPDATE document_versions SET latest = false "
    "WHERE id = $1 AND version = $2 AND updated_at = $3 AND latest RETURNING version";

// $1 id, $2 version, $3 the draft status: a draft that another seat finalised meanwhile stays.
inline constexpr std::string_view kDeleteDraft =
    "DELETE FROM document_versions WHERE id = $1 AND version = $2 AND status = $3 AND latest "
    "RETURNING version";

// After a draft was deleted, the version before it is the latest again.
inline constexpr std::string_view kRestoreLatest =
    "UPDATE document_versions SET latest = true WHERE id = $1 "
    "AND version = (SELECT max(version) FROM document_versions WHERE id = $1)";

}  // namespace tb::pg_document_sql
