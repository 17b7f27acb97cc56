/*
 * Turns query results from the team server into DocumentRecords, and doubles into text for the way
 * back. The column count is checked once, then the rows are converted one by one. The first value
 * that cannot be read fails the whole result, so a caller gets every row or an error. Values are
 * found by position, so the select list and the column constants must stay in step.
 */
#include "team/pg_document_rows.h"

#include <charconv>

#include "support/errors.h"

namespace tb {

namespace {

// Zero-based: the desk's columns take 0 to 13, so a column added there moves both constants.
constexpr int kUpdatedByColumn = 14;
constexpr int kColumnCount = 15;

// The whole of `text` as a number, or false.
template <class Number>
bool parseWhole(const std::string& text, Number& out) {
  const char* end = text.data() + text.size();
  // from_chars stops at the first character it cannot use: "12x" gives 12 with `stop` at the x,
  // which the comparison with `end` refuses.
  auto [stop, problem] = std::from_chars(text.data(), end, out);
  return problem == std::errc() && stop == end;
}

Result<DocumentRecord> readRow(const PgRows& rows, int row) {
  DocumentRecord record;
  for (auto [column, field] : kDocumentTextColumns) {
    if (rows.isNull(row, column)) return documentColumnError(column, "is NULL");
    record.*field = rows.text(row, column);
  }
  if (rows.isNull(row, kDocumentVersionColumn)) return documentColumnError(kDocumentVersionColumn, "is NULL");
  if (!parseWhole(rows.text(row, kDocumentVersionColumn), record.version)) {
    return documentColumnError(kDocumentVersionColumn, "is not an integer");
  }
  if (rows.isNull(row, kDocumentAmountColumn)) return documentColumnError(kDocumentAmountColumn, "is NULL");
  if (!parseWhole(rows.text(row, kDocumentAmountColumn), record.amount)) {
    return documentColumnError(kDocumentAmountColumn, "is not a number");
  }
  if (rows.isNull(row, kUpdatedByColumn)) return Error{"column updated_by is NULL"};
  record.updatedBy = rows.text(row, kUpdatedByColumn);
  return record;
}

}  // namespace

Result<std::vector<DocumentRecord>> readPgDocumentRows(const PgRows& rows, std::string_view scanFormat) {
  if (rows.columns() != kColumnCount) {
    return errorf(scanFormat, errorf("%d columns instead of %d", rows.columns(), kColumnCount));
  }
  std::vector<DocumentRecord> records;
  records.reserve(static_cast<std::size_t>(rows.rows()));
  for (int row = 0; row < rows.rows(); ++row) {
    auto record = readRow(rows, row);
    if (!record.ok()) return errorf(scanFormat, record.error());
    records.push_back(std::move(record).value());
  }
  return records;
}

std::string pgRealText(double value) {
  char text[32];
  // A double's shortest form needs at most 24 characters, so 32 are enough. to_chars writes no
  // NUL, hence the string built up to `end`.
  auto [end, problem] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end);
}

}  // namespace tb
