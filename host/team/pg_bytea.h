#pragma once
// Texts kept byte for byte in bytea columns: a text column refuses NUL and bytes that are not
// UTF-8, which a record's free texts may hold on the desk.
// Thread safety: pure functions.

#include <string>
#include <string_view>

#include "support/result.h"
#include "team/pg_connection.h"

namespace tb {

// `bytes` as a bytea parameter in text form (hex: "\x..."), which holds any byte.
PgParameter pgByteaParameter(std::string_view bytes);

// The bytes of a bytea value as the server sends it in text form (hex, or the older escape
// form a server set so still sends).
Result<std::string> pgByteaValue(const PgRows& rows, int row, int column);

}  // namespace tb
