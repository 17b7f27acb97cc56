#include "documents/document_rows.h"

#include "support/errors.h"

namespace tb {

// Only the two number columns ask for their type; a text column is NULL exactly when SQLite
// gives no text for it, so lists of thousands of rows make no extra call per text column.
Result<DocumentRecord> readDocumentRow(const SqliteStatement& statement) {
  DocumentRecord record;
  for (auto [column, field] : kDocumentTextColumns) {
    if (!statement.readText(column, record.*field)) return documentColumnError(column, "is NULL");
  }
  int versionType = statement.columnType(kDocumentVersionColumn);
  if (versionType == SQLITE_NULL) return documentColumnError(kDocumentVersionColumn, "is NULL");
  if (versionType != SQLITE_INTEGER) return documentColumnError(kDocumentVersionColumn, "is not an integer");
  int amountType = statement.columnType(kDocumentAmountColumn);
  if (amountType == SQLITE_NULL) return documentColumnError(kDocumentAmountColumn, "is NULL");
  if (amountType != SQLITE_INTEGER && amountType != SQLITE_FLOAT) {
    return documentColumnError(kDocumentAmountColumn, "is not a number");
  }
  record.version = statement.columnInt(kDocumentVersionColumn);
  record.amount = statement.columnDouble(kDocumentAmountColumn);
  return record;
}

Result<std::vector<DocumentRecord>> readDocumentRows(SqliteStatement& statement,
                                                     std::string_view queryFormat,
                                                     std::string_view scanFormat) {
  std::vector<DocumentRecord> records;
  for (bool first = true;; first = false) {
    auto row = statement.step();
    if (!row.ok()) return first ? errorf(queryFormat, row.error()) : row.error();
    // The end of the rows is the only successful way out; a query without rows gives an empty
    // list, not an error.
    if (!*row) return records;
    auto record = readDocumentRow(statement);
    // One unreadable row fails the call: if the third is bad, the two records already collected
    // are dropped.
    if (!record.ok()) return errorf(scanFormat, record.error());
    records.push_back(std::move(record).value());
  }
}

}  // namespace tb
