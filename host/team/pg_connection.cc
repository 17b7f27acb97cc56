/*
 * Wraps libpq: statements go out with bound parameters, and results come back as rows that own
 * their PGresult. Both query methods collect their parameters in BoundValues and meet in execute,
 * while run sends plain SQL without parameters. A failed statement is turned into an Error by
 * pgStatementError, which looks at the connection before the result. A closed or moved-from
 * connection holds null, and statements on it answer that the server is unreachable.
 */
#include "team/pg_connection.h"

#include "team/team_errors.h"

namespace tb {

namespace {

constexpr std::string_view kQueryCanceled = "57014";

// Any other status counts as failure, an empty statement included. A null result does too, because
// libpq reports it as a fatal error.
bool succeeded(const PgRows& rows) {
  ExecStatusType status = PQresultStatus(rows.result());
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

}  // namespace

// The parameter arrays of PQexecParams; the values point into the caller's parameters.
struct PgConnection::BoundValues {
  explicit BoundValues(std::size_t count) {
    values.reserve(count);
    lengths.reserve(count);
    formats.reserve(count);
  }
  // The pointer stays valid only while the caller's parameter lives unchanged, which covers the
  // synchronous call. A null pointer stands for SQL NULL.
  Status addText(const PgParameter& parameter) {
    // Text parameters end at their first NUL, which would cut the value short unseen.
    if (parameter && parameter->find('\0') != std::string::npos) {
      return Error{"team statement parameter holds a NUL character"};
    }
    values.push_back(parameter ? parameter->c_str() : nullptr);
    // libpq ignores the length of a text parameter, but the entry keeps the three arrays in step:
    // index 0 in each describes $1.
    lengths.push_back(0);
    formats.push_back(0);
    return {};
  }
  void addBinary(std::string_view bytes) {
    // A null pointer would send SQL NULL instead of no bytes.
    values.push_back(bytes.data() != nullptr ? bytes.data() : "");
    // Binary values have no terminator, so the server learns their size from this length alone.
    lengths.push_back(static_cast<int>(bytes.size()));
    formats.push_back(1);
  }
  std::vector<const char*> values;
  std::vector<int> lengths, formats;
};

std::string PgRows::text(int row, int column) const { return std::string(view(row, column)); }

std::string_view PgRows::view(int row, int column) const {
  const char* value = PQgetvalue(result_.get(), row, column);
  if (value == nullptr) return {};
  // The length comes from libpq and not from a search for NUL, so binary values that contain NUL
  // bytes stay whole.
  return std::string_view(value, static_cast<std::size_t>(PQgetlength(result_.get(), row, column)));
}

PgConnection& PgConnection::operator=(PgConnection&& other) noexcept {
  // Without this check a self-move would close the connection it is meant to keep.
  if (this != &other) {
    close();
    connection_ = other.connection_;
    other.connection_ = nullptr;
  }
  return *this;
}

Result<PgRows> PgConnection::query(std::string_view sql, const std::vector<PgParameter>& parameters) {
  BoundValues bound(parameters.size());
  for (const PgParameter& parameter : parameters) {
    if (auto added = bound.addText(parameter); !added.ok()) return added.error();
  }
  return execute(sql, bound, PgResultFormat::text);
}

Result<PgRows> PgConnection::queryWithBinary(std::string_view sql,
                                             const std::vector<PgMixedParameter>& parameters,
                                             PgResultFormat results) {
  BoundValues bound(parameters.size());
  for (const PgMixedParameter& parameter : parameters) {
    if (const auto* binary = std::get_if<PgBinaryParameter>(&parameter)) {
      bound.addBinary(binary->bytes);
    } else if (auto added = bound.addText(std::get<PgParameter>(parameter)); !added.ok()) {
      return added.error();
    }
  }
  return execute(sql, bound, results);
}

Result<PgRows> PgConnection::execute(std::string_view sql, const BoundValues& bound,
                                     PgResultFormat results) {
  if (connection_ == nullptr) return teamServerUnreachable();
  // libpq needs NUL-terminated SQL, which a string_view does not promise.
  std::string text(sql);
  // The null type array leaves the server to infer each parameter's type from the statement.
  PgRows rows(PQexecParams(connection_, text.c_str(), static_cast<int>(bound.values.size()), nullptr,
                           bound.values.data(), bound.lengths.data(), bound.formats.data(),
                           static_cast<int>(results)));
  if (!succeeded(rows)) return pgStatementError(connection_, rows.result());
  return rows;
}

Status PgConnection::run(std::string_view sql) {
  if (connection_ == nullptr) return teamServerUnreachable();
  std::string text(sql);
  PgRows rows(PQexec(connection_, text.c_str()));
  if (!succeeded(rows)) return pgStatementError(connection_, rows.result());
  return {};
}

Result<std::string> PgConnection::quotedIdentifier(std::string_view name) const {
  if (connection_ == nullptr) return teamServerUnreachable();
  char* quoted = PQescapeIdentifier(connection_, name.data(), name.size());
  if (quoted == nullptr) return pgStatementError(connection_, nullptr);
  std::string text(quoted);
  // libpq allocated the quoted name, so it is released with PQfreemem once copied.
  PQfreemem(quoted);
  return text;
}

void PgConnection::close() {
  if (connection_ != nullptr) PQfinish(connection_);
  // Clearing the pointer makes a second close, or the destructor after a close, do nothing.
  connection_ = nullptr;
}

Error pgStatementError(PGconn* connection, const PGresult* result) {
  if (connection == nullptr || PQstatus(connection) == CONNECTION_BAD) return teamServerUnreachable();
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  if (state != nullptr && kQueryCanceled == state) return Error{std::string(kTeamServerTimedOut)};
  const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  if (primary != nullptr) return Error{primary};
  // Reached when the result carries no primary message, or when there is no result, as for a
  // failed identifier quote. libpq ends this text with a newline, which is stripped.
  std::string message = PQerrorMessage(connection);
  while (!message.empty() && message.back() == '\n') message.pop_back();
  return Error{message};
}

}  // namespace tb
