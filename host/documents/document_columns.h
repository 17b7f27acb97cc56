#pragma once
// The columns of table document_versions that every store reads, in the table's order, and
// where each goes in a DocumentRecord, for the row readers of each store.
// Thread safety: constants and a pure function.

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "documents/document_record.h"
#include "support/result.h"

namespace tb {

#define TB_DOCUMENT_COLUMNS                                                               \
  "id, version, tool_id, document_number, customer_id, customer_name, currency, amount, " \
  "status, source_document_id, relation_type, payload, created_at, updated_at"

// The same columns of table alias `t` (a string literal).
#define TB_DOCUMENT_COLUMNS_OF(t)                                                              \
  t ".id, " t ".version, " t ".tool_id, " t ".document_number, " t ".customer_id, " t          \
    ".customer_name, " t ".currency, " t ".amount, " t ".status, " t ".source_document_id, " t \
    ".relation_type, " t ".payload, " t ".created_at, " t ".updated_at"

inline constexpr std::array<std::string_view, 14> kDocumentColumnNames = {
    "id",         "version",   "tool_id", "document_number",    "customer_id",   "customer_name",
    "currency",   "amount",    "status",  "source_document_id", "relation_type", "payload",
    "created_at", "updated_at"};
inline constexpr int kDocumentVersionColumn = 1;
inline constexpr int kDocumentAmountColumn = 7;

// The text columns in column order, and where each goes in the record.
inline constexpr std::array<std::pair<int, std::string DocumentRecord::*>, 12> kDocumentTextColumns = {{
    {0, &DocumentRecord::id},
    {2, &DocumentRecord::toolId},
    {3, &DocumentRecord::documentNumber},
    {4, &DocumentRecord::customerId},
    {5, &DocumentRecord::customerName},
    {6, &DocumentRecord::currency},
    {8, &DocumentRecord::status},
    {9, &DocumentRecord::sourceDocumentId},
    {10, &DocumentRecord::relationType},
    {11, &DocumentRecord::payload},
    {12, &DocumentRecord::createdAt},
    {13, &DocumentRecord::updatedAt},
}};

// "column <name> <problem>", e.g. "column version is NULL".
Error documentColumnError(int column, std::string_view problem);

}  // namespace tb
