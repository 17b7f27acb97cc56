#pragma once
// One connection to the team's PostgreSQL server, and the rows a statement returns.
// Parameters are always bound (sent apart from the SQL text), never spliced into it.
// Thread safety: a connection is used by one thread at a time; its rows may outlive it.

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "support/result.h"

namespace tb {

// A bound parameter as text; nullopt is SQL NULL.
using PgParameter = std::optional<std::string>;

// A bound parameter sent in binary format: the bytes as they are, for a bytea (no hex text,
// no escaping, NUL bytes kept). Not owned: the bytes outlive the call.
struct PgBinaryParameter {
  std::string_view bytes;
};
using PgMixedParameter = std::variant<PgParameter, PgBinaryParameter>;

// How the server sends result values: as text, or in binary (a bytea as its own bytes, a
// text as its UTF-8 bytes; other types in their wire form).
enum class PgResultFormat { text = 0, binary = 1 };

class PgRows {
 public:
  explicit PgRows(PGresult* result) : result_(result, &PQclear) {}

  int rows() const { return PQntuples(result_.get()); }
  int columns() const { return PQnfields(result_.get()); }
  bool isNull(int row, int column) const { return PQgetisnull(result_.get(), row, column) != 0; }
  // The value in text form (or its bytes, for results in binary); empty for NULL and outside
  // the rows and columns.
  std::string text(int row, int column) const;
  // The same in place, without a copy: valid while these rows live.
  std::string_view view(int row, int column) const;
  const PGresult* result() const { return result_.get(); }

 private:
  std::unique_ptr<PGresult, void (*)(PGresult*)> result_;
};

class PgConnection {
 public:
  // Takes ownership of `connection` (which may be null).
  explicit PgConnection(PGconn* connection) : connection_(connection) {}
  PgConnection(PgConnection&& other) noexcept : connection_(other.connection_) {
    other.connection_ = nullptr;
  }
  PgConnection& operator=(PgConnection&& other) noexcept;
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;
  ~PgConnection() { close(); }

  PGconn* handle() const { return connection_; }

  // One statement with its parameters ($1, $2, ...) bound as text. Errors: those of
  // pgStatementError.
  Result<PgRows> query(std::string_view sql, const std::vector<PgParameter>& parameters = {});
  // The same with parameters of either format, and results in `results` format.
  Result<PgRows> queryWithBinary(std::string_view sql, const std::vector<PgMixedParameter>& parameters,
                                 PgResultFormat results = PgResultFormat::text);
  // Statements without parameters whose results are not needed (schema changes); may hold
  // several statements.
  Status run(std::string_view sql);
  // `name` as a quoted SQL identifier, for the few names that cannot be parameters.
  Result<std::string> quotedIdentifier(std::string_view name) const;

  void close();

 private:
  struct BoundValues;
  Result<PgRows> execute(std::string_view sql, const BoundValues& bound, PgResultFormat results);

  PGconn* connection_ = nullptr;
};

// The error of a failed statement: the unreachable message once the connection is lost,
// the timed-out message when the server's statement timeout cancelled it, otherwise the
// server's own primary message.
Error pgStatementError(PGconn* connection, const PGresult* result);

}  // namespace tb
