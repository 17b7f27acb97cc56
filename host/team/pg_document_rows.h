#pragma once
// Rows of table document_versions from the team server: the columns every query selects (the
// desk's, then updated_by) and their conversion into DocumentRecords.
// Thread safety: pure functions over rows owned by the caller.

#include <string_view>
#include <vector>

#include "documents/document_columns.h"
#include "documents/document_record.h"
#include "support/result.h"
#include "team/pg_connection.h"

namespace tb {

#define TB_PG_DOCUMENT_COLUMNS TB_DOCUMENT_COLUMNS ", updated_by"

// Every row of a query that selected TB_PG_DOCUMENT_COLUMNS. A row that cannot be read
// (a NULL, a version that is not an integer, an amount that is not a number) fails with
// `scanFormat` ("%w" = the cause).
Result<std::vector<DocumentRecord>> readPgDocumentRows(const PgRows& rows, std::string_view scanFormat);

// A number as the server reads it back to the same double (shortest exact form).
std::string pgRealText(double value);

}  // namespace tb
