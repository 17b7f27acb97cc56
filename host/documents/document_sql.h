#pragma once
// The SQL of the document store, in one place. Parameters are numbered: ?1 to ?14 are the
// columns in table order (see TB_DOCUMENT_COLUMNS), ?15 and ?16 the updated_at and version
// the caller last read.

#include <string_view>

#include "documents/document_rows.h"

namespace tb::document_sql {

inline constexpr std::string_view kCreateTable =
    "CREATE TABLE IF NOT EXISTS document_versions ("
    "id TEXT NOT NULL, version INTEGER NOT NULL, tool_id TEXT NOT NULL, "
    "document_number TEXT NOT NULL, customer_id TEXT NOT NULL, customer_name TEXT NOT NULL, "
    "currency TEXT NOT NULL, amount REAL NOT NULL, status TEXT NOT NULL, "
    "source_document_id TEXT NOT NULL DEFAULT '', relation_type TEXT NOT NULL DEFAULT '', "
    "payload TEXT NOT NULL, created_at TEXT NOT NULL, updated_at TEXT NOT NULL, "
    "PRIMARY KEY (id, version))";

inline constexpr std::string_view kLatest =
    "SELECT " TB_DOCUMENT_COLUMNS
    " FROM document_versions WHERE id = ?1 ORDER BY version DESC LIMIT 1";

inline constexpr std::string_view kExact =
    "SELECT " TB_DOCUMENT_COLUMNS " FROM document_versions WHERE id = ?1 AND version = ?2";

inline constexpr std::string_view kVersions =
    "SELECT " TB_DOCUMENT_COLUMNS " FROM document_versions WHERE id = ?1 ORDER BY version DESC";

// The latest version of every document, in no particular order: the key index finds each
// latest (id, version) without reading the rows, and only those rows are read. Sorting is
// left to the caller, so SQLite never has to sort whole rows with their payloads.
inline constexpr std::string_view kListLatest =
    "SELECT " TB_DOCUMENT_COLUMNS_OF("d")
    " FROM (SELECT id, MAX(version) AS version FROM document_versions GROUP BY id) AS latest "
    "JOIN document_versions AS d ON d.id = latest.id AND d.version = latest.version";

inline constexpr std::string_view kInsertFirst =
    "INSERT INTO document_versions (" TB_DOCUMENT_COLUMNS
    ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)";

// The two writes to an existing document apply only while the version the caller read is
// still the latest and unchanged, checked inside the database so other processes count too.
inline constexpr std::string_view kOverwrite =
    "UPDATE document_versions SET tool_id = ?3, document_number = ?4, customer_id = ?5, "
    "customer_name = ?6, currency = ?7, amount = ?8, status = ?9, source_document_id = ?10, "
    "relation_type = ?11, payload = ?12, updated_at = ?14 "
    "WHERE id = ?1 AND version = ?16 AND updated_at = ?15 "
    "AND NOT EXISTS (SELECT 1 FROM document_versions WHERE id = ?1 AND version > ?16)";

inline constexpr std::string_view kInsertNext =
    "INSERT INTO document_versions (" TB_DOCUMENT_COLUMNS
    ") SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14 "
    "WHERE EXISTS (SELECT 1 FROM document_versions WHERE id = ?1 AND version = ?16 "
    "AND updated_at = ?15) "
    "AND NOT EXISTS (SELECT 1 FROM document_versions WHERE id = ?1 AND version > ?16)";

// ?3 is the draft status: a draft that another window finalised meanwhile stays.
inline constexpr std::string_view kDeleteDraft =
    "DELETE FROM document_versions WHERE id = ?1 AND version = ?2 AND status = ?3";

}  // namespace tb::document_sql
