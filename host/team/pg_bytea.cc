/*
 * Converts between raw bytes and PostgreSQL's text form of bytea: parameters are written as hex,
 * and values are unescaped by libpq.
 */
#include "team/pg_bytea.h"

#include <libpq-fe.h>

namespace tb {

// Two digits a byte, high half first: 0x1f becomes "1f", and no bytes give just the prefix, not
// NULL.
PgParameter pgByteaParameter(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 + bytes.size() * 2);
  text += "\\x";
  for (unsigned char byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0f];
  }
  return text;
}

Result<std::string> pgByteaValue(const PgRows& rows, int row, int column) {
  // SQL NULL and an empty bytea both come back as an empty string.
  if (rows.isNull(row, column)) return std::string();
  const char* text = PQgetvalue(rows.result(), row, column);
  std::size_t length = 0;
  unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
  if (bytes == nullptr) return Error{"read bytea value: out of memory"};
  std::string value(reinterpret_cast<const char*>(bytes), length);
  PQfreemem(bytes);
  return value;
}

}  // namespace tb
