#pragma once
// Reading rows of table document_versions: the column list every query selects (in the
// table's order) and the conversion of one row into a DocumentRecord.
// Thread safety: pure functions over a statement owned by the caller.

#include <string_view>
#include <vector>

#include "documents/document_record.h"
#include "storage/sqlite_statement.h"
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

// The current row of a statement that selected TB_DOCUMENT_COLUMNS. Fails on a NULL, a
// version that is not an integer or an amount that is not a number.
Result<DocumentRecord> readDocumentRow(const SqliteStatement& statement);

// Steps `statement` to its end. The first step runs the query: its failure is reported with
// `queryFormat` ("%w" = the cause); a row that cannot be read fails with `scanFormat`; a
// failing later step is returned as it is.
Result<std::vector<DocumentRecord>> readDocumentRows(SqliteStatement& statement,
                                                     std::string_view queryFormat,
                                                     std::string_view scanFormat);

}  // namespace tb
