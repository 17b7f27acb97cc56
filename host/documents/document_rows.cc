/*
 * Converts rows of a document query into records, finding each column by its position in
 * TB_DOCUMENT_COLUMNS. One loop over kTextColumns copies the text columns straight into their
 * fields; the two number columns are type-checked and read after it. readDocumentRows steps the
 * statement and collects the records, giving up the whole list at the first failure.
 */
#include "documents/document_rows.h"

#include <array>

#include "support/errors.h"

namespace tb {

namespace {

// Looked up by column index for error texts, so an entry out of order would make an error name the
// wrong column.
constexpr std::array<std::string_view, 14> kColumnNames = {
    "id",         "version",   "tool_id", "document_number",    "customer_id",   "customer_name",
    "currency",   "amount",    "status",  "source_document_id", "relation_type", "payload",
    "created_at", "updated_at"};
constexpr int kVersionColumn = 1;
constexpr int kAmountColumn = 7;

// The text columns in column order, and where each goes in the record.
constexpr std::array<std::pair<int, std::string DocumentRecord::*>, 12> kTextColumns = {{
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

// columnError(7, "is not a number") gives "column amount is not a number".
Error columnError(int column, std::string_view problem) {
  return errorf("column %s %s", kColumnNames[column], problem);
}

}  // namespace

// Only the two number columns ask for their type; a text column is NULL exactly when SQLite
// gives no text for it, so lists of thousands of rows make no extra call per text column.
Result<DocumentRecord> readDocumentRow(const SqliteStatement& statement) {
  DocumentRecord record;
  for (auto [column, field] : kTextColumns) {
    // Text columns are tested first, so a row with both tool_id and version NULL reports tool_id.
    if (!statement.readText(column, record.*field)) return columnError(column, "is NULL");
  }
  // The type is asked before the value is read, because SQLite would turn a NULL into 0 and text
  // into whatever number it starts with.
  int versionType = statement.columnType(kVersionColumn);
  if (versionType == SQLITE_NULL) return columnError(kVersionColumn, "is NULL");
  if (versionType != SQLITE_INTEGER) return columnError(kVersionColumn, "is not an integer");
  int amountType = statement.columnType(kAmountColumn);
  if (amountType == SQLITE_NULL) return columnError(kAmountColumn, "is NULL");
  // A whole amount may be stored as an integer; columnDouble reads it as a double all the same.
  if (amountType != SQLITE_INTEGER && amountType != SQLITE_FLOAT) {
    return columnError(kAmountColumn, "is not a number");
  }
  record.version = statement.columnInt(kVersionColumn);
  record.amount = statement.columnDouble(kAmountColumn);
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
