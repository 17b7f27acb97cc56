#pragma once
// The document store: "documents.db" in the tenant data directory.
// Thread safety: safe for concurrent use once opened.

#include <memory>
#include <string_view>

#include "sqlite_database.h"
#include "support/result.h"

namespace tb {

class DocumentStore {
 public:
  // Opens the store of the tenant's data directory, creating the directory when missing.
  static Result<std::unique_ptr<DocumentStore>> openDefault(std::string_view tenantCode);

  SqliteDatabase& database() { return db_; }

 private:
  explicit DocumentStore(SqliteDatabase db) : db_(std::move(db)) {}
  SqliteDatabase db_;
};

}  // namespace tb
