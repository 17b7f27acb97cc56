#pragma once
// The bare-libpq side of the team store benchmark: a connection made with the settings the
// team connection uses, statements sent the way PgConnection sends them (PQexec for
// statements without parameters run for their effect, PQexecParams with text parameters for
// the rest), and every value of every row read, as any client of the rows must.

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "team/pg_connection.h"

#include "samples.h"

namespace bench {

// Where the team server of the benchmark listens, and the tenant schema to work in.
struct PgAddress {
  std::string host;  // a Unix socket folder or 127.0.0.1
  int port = 0;
  std::string dbname;
  std::string user;
  std::string sslmode;
  std::string sslrootcert;
  std::string schema;
};

using PgResult = std::unique_ptr<PGresult, void (*)(PGresult*)>;

class BarePg {
 public:
  explicit BarePg(const PgAddress& address) {
    std::string port = std::to_string(address.port);
    std::string options = "-c statement_timeout=30000 -c extra_float_digits=3 -c search_path=" + address.schema;
    const char* keys[] = {"host",        "port",           "dbname",    "user",
                          "sslmode",     "sslrootcert",    "gssencmode", "client_encoding",
                          "application_name", "options",   nullptr};
    const char* values[] = {address.host.c_str(),    port.c_str(),        address.dbname.c_str(),
                            address.user.c_str(),    address.sslmode.c_str(),
                            address.sslrootcert.c_str(), "disable",        "UTF8",
                            "tarnwick-box-bare",     options.c_str(),     nullptr};
    connection_ = PQconnectdbParams(keys, values, 0);
    if (PQstatus(connection_) != CONNECTION_OK) {
      std::fprintf(stderr, "bare libpq connection: %s", PQerrorMessage(connection_));
      std::exit(1);
    }
  }
  ~BarePg() { PQfinish(connection_); }
  BarePg(const BarePg&) = delete;
  BarePg& operator=(const BarePg&) = delete;

  PGconn* handle() const { return connection_; }

  // A statement without parameters, for its effect.
  void run(const char* sql) { check(PQexec(connection_, sql), sql); }

  // A statement with its parameters bound as text.
  PgResult query(std::string_view sql, const std::vector<tb::PgParameter>& parameters = {}) {
    std::vector<const char*> values;
    values.reserve(parameters.size());
    for (const auto& parameter : parameters) values.push_back(parameter ? parameter->c_str() : nullptr);
    std::string text(sql);
    return check(PQexecParams(connection_, text.c_str(), int(values.size()), nullptr, values.data(),
                              nullptr, nullptr, 0),
                 text.c_str());
  }

 private:
  PgResult check(PGresult* raw, const char* sql) {
    PgResult result(raw, &PQclear);
    ExecStatusType status = PQresultStatus(raw);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      std::fprintf(stderr, "bare libpq statement failed: %s\n  %s\n", PQerrorMessage(connection_), sql);
      std::exit(1);
    }
    return result;
  }

  PGconn* connection_ = nullptr;
};

// Reads every value of every row; returns the number of rows.
inline int readAll(const PgResult& result) {
  const PGresult* rows = result.get();
  std::size_t bytes = 0;
  const int count = PQntuples(rows), columns = PQnfields(rows);
  for (int row = 0; row < count; ++row) {
    for (int column = 0; column < columns; ++column) {
      bytes += std::size_t(PQgetlength(rows, row, column)) + (PQgetvalue(rows, row, column)[0] != 0);
    }
  }
  must(count == 0 || bytes > 0, "read rows");
  return count;
}

}  // namespace bench
