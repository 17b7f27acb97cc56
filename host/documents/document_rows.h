#pragma once
// Reading rows of table document_versions from SQLite: the conversion of one row that
// selected TB_DOCUMENT_COLUMNS (documents/document_columns.h) into a DocumentRecord.
// Thread safety: pure functions over a statement owned by the caller.

#include <string_view>
#include <vector>

#include "documents/document_columns.h"
#include "documents/document_record.h"
#include "storage/sqlite_statement.h"
#include "support/result.h"

namespace tb {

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
