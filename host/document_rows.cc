/*
 * Reads document rows from a SQLite statement into records, addressing columns by fixed position.
 * Each row is first checked for NULLs and for the types of its two number columns, then copied
 * field by field. readDocumentRows steps the statement to its end and returns either every row or
 * an error, never a partial list.
 */
#include "document_rows.h"

#include <array>

#include "support/errors.h"

namespace tb {

namespace {

// A name's index is its column's position in the query, so the select list must keep this order;
// the names themselves serve the error messages.
constexpr std::array<std::string_view, 14> kColumnNames = {
    "id",         "version",   "tool_id", "document_number",    "customer_id",   "customer_name",
    "currency",   "amount",    "status",  "source_document_id", "relation_type", "payload",
    "created_at", "updated_at"};
constexpr int kVersionColumn = 1;
constexpr int kAmountColumn = 7;

// The check runs before any value is read because SQLite converts on reading: a NULL would come
// back as 0, and the text "12abc" as 12.
Status checkColumnTypes(const SqliteStatement& statement) {
  for (int column = 0; column < static_cast<int>(kColumnNames.size()); ++column) {
    int type = statement.columnType(column);
    if (type == SQLITE_NULL) return errorf("column %s is NULL", kColumnNames[column]);
    if (column == kVersionColumn && type != SQLITE_INTEGER) {
      return errorf("column %s is not an integer", kColumnNames[column]);
    }
    // Integers pass too, since a whole amount such as 100 may be stored as one.
    if (column == kAmountColumn && type != SQLITE_INTEGER && type != SQLITE_FLOAT) {
      return errorf("column %s is not a number", kColumnNames[column]);
    }
  }
  return okStatus();
}

}  // namespace

Result<DocumentRecord> readDocumentRow(const SqliteStatement& statement) {
  if (auto checked = checkColumnTypes(statement); !checked.ok()) return checked.error();
  DocumentRecord record;
  record.id = statement.columnText(0);
  record.version = statement.columnInt(1);
  record.toolId = statement.columnText(2);
  record.documentNumber = statement.columnText(3);
  record.customerId = statement.columnText(4);
  record.customerName = statement.columnText(5);
  record.currency = statement.columnText(6);
  record.amount = statement.columnDouble(7);
  record.status = statement.columnText(8);
  record.sourceDocumentId = statement.columnText(9);
  record.relationType = statement.columnText(10);
  record.payload = statement.columnText(11);
  record.createdAt = statement.columnText(12);
  record.updatedAt = statement.columnText(13);
  return record;
}

Result<std::vector<DocumentRecord>> readDocumentRows(SqliteStatement& statement,
                                                     std::string_view queryFormat,
                                                     std::string_view scanFormat) {
  std::vector<DocumentRecord> records;
  for (bool first = true;; first = false) {
    auto row = statement.step();
    // Only the first step's failure is wrapped in queryFormat; a later one keeps its own text.
    if (!row.ok()) return first ? errorf(queryFormat, row.error()) : row.error();
    if (!*row) return records;
    auto record = readDocumentRow(statement);
    if (!record.ok()) return errorf(scanFormat, record.error());
    records.push_back(std::move(record).value());
  }
}

}  // namespace tb
