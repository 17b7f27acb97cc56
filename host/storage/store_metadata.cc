/*
 * Reads and writes integer versions kept as text in a key/value table, so each read parses the
 * text back strictly.
 */
#include "storage/store_metadata.h"

#include <charconv>
#include <string>

#include "storage/sqlite_statement.h"
#include "support/errors.h"

namespace tb {

namespace {

Result<std::int64_t> parseVersion(const std::string& text) {
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that does not fit: "12x" yields 12 with end before the
  // x, hence the second test. Empty or overflowing text sets ec.
  if (ec != std::errc() || end != text.data() + text.size()) {
    return errorf("parse %q as an integer", text);
  }
  return value;
}

}  // namespace

Result<std::int64_t> readMetadataVersion(SqliteDatabase& db, std::string_view table,
                                         std::string_view key) {
  auto read = prepareWithTexts(db.handle(),
                               "SELECT value FROM " + std::string(table) + " WHERE key = ?", {key});
  if (!read.ok()) return read.error();
  auto row = read->step();
  if (!row.ok()) return row.error();
  if (!*row) return std::int64_t{0};
  return parseVersion(read->columnText(0));
}

Status saveMetadataVersion(SqliteDatabase& db, std::string_view table, std::string_view key,
                           std::int64_t version) {
  // The new value replaces the old one without comparison, so a lower version would overwrite a
  // higher one.
  return run(prepareWithTexts(
      db.handle(),
      "INSERT INTO " + std::string(table) +
          " (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
      {key, std::to_string(version)}));
}

}  // namespace tb
