/*
 * Writes sample documents, customers and products straight into SQLite tables that must already
 * exist, since nothing here creates them. Each seeding function opens a transaction, prepares its
 * inserts once, then binds, steps and resets them for every record before finalizing and
 * committing. Documents and products go through a connection the caller already holds, while
 * customers go through a connection opened and closed here. The connection must not be inside a
 * transaction beforehand, because SQLite refuses a nested BEGIN.
 */
#pragma once
// Filling the SQLite stores' files for the native benchmarks through bare inserts in one
// transaction: saving thousands of records one at a time through a store would take
// minutes, and the figures are about reading them.

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "customers/customer_record.h"
#include "documents/document_record.h"
#include "documents/document_sql.h"
#include "products/sqlite_product_store.h"
#include "support/timestamps.h"

#include "sample_records.h"
#include "samples.h"

namespace bench {

inline sqlite3_stmt* prepareBare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  // The length is passed explicitly because a string_view need not end in a null byte.
  must(sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &stmt, nullptr) == SQLITE_OK, "prepare");
  return stmt;
}

inline void bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the caller's string may change
  // or go out of scope before the statement is stepped.
  sqlite3_bind_text(stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

// ?1 to ?14: the columns of document_versions in table order.
inline void bindDocument(sqlite3_stmt* stmt, const tb::DocumentRecord& r) {
  bindText(stmt, 1, r.id);
  sqlite3_bind_int64(stmt, 2, r.version);
  const std::string* texts[] = {&r.toolId, &r.documentNumber, &r.customerId, &r.customerName,
                                &r.currency};
  // Parameters 3 to 7; the amount takes 8 as a double, and the second group starts at 9 and ends
  // at 14.
  for (int i = 0; i < 5; ++i) bindText(stmt, 3 + i, *texts[i]);
  sqlite3_bind_double(stmt, 8, r.amount);
  const std::string* rest[] = {&r.status,  &r.sourceDocumentId, &r.relationType,
                               &r.payload, &r.createdAt,        &r.updatedAt};
  for (int i = 0; i < 6; ++i) bindText(stmt, 9 + i, *rest[i]);
}

inline void execBare(sqlite3* db, const char* sql) {
  // The SQL text doubles as the failure message.
  must(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql);
}

// The archive of forEachArchivedVersion into a document store's file.
inline void seedDocuments(sqlite3* db, int documents, int versions) {
  execBare(db, "BEGIN");
  sqlite3_stmt* stmt = prepareBare(db, tb::document_sql::kInsertFirst);
  forEachArchivedVersion(documents, versions, tb::nowUtc(), [&](const tb::DocumentRecord& r) {
    bindDocument(stmt, r);
    must(sqlite3_step(stmt) == SQLITE_DONE, "insert document version");
    // Without the reset, the next round's binds would be refused as misuse. Old bindings survive a
    // reset, but bindDocument overwrites all 14.
    sqlite3_reset(stmt);
  });
  sqlite3_finalize(stmt);
  execBare(db, "COMMIT");
}

// `count` sample customers into the customer store's file.
inline void seedCustomers(const std::filesystem::path& file, int count) {
  sqlite3* db = nullptr;
  must(sqlite3_open(file.c_str(), &db) == SQLITE_OK, "open bare");
  execBare(db, "BEGIN");
  // Preparing fails if the customers table is missing, so the store must have been opened on this
  // file once before.
  sqlite3_stmt* insert = prepareBare(
      db, "INSERT INTO customers (id, payload, created_at, updated_at) VALUES (?, ?, ?, ?)");
  for (int i = 0; i < count; ++i) {
    tb::CustomerRecord c = sampleCustomer(i);
    const std::string payload = tb::encodeCustomer(c);
    const std::string* texts[] = {&c.id, &payload, &c.createdAt, &c.updatedAt};
    for (int t = 0; t < 4; ++t) bindText(insert, t + 1, *texts[t]);
    must(sqlite3_step(insert) == SQLITE_DONE, "insert customer");
    sqlite3_reset(insert);
  }
  // Finalizing has to come before sqlite3_close, which returns SQLITE_BUSY and keeps the
  // connection open while a statement remains.
  sqlite3_finalize(insert);
  execBare(db, "COMMIT");
  sqlite3_close(db);
}

// `products` sample products with `assetsPerProduct` asset rows each (no files behind them)
// into the product store's database.
inline void seedProducts(tb::SqliteProductStore& store, int products, int assetsPerProduct) {
  // The handle is borrowed from the store, so it is not closed here.
  sqlite3* db = store.database().handle();
  execBare(db, "BEGIN");
  // With no column list, values land by table position: a column added to or moved in either table
  // means changing these inserts and the bind indexes below.
  sqlite3_stmt* product = prepareBare(db, "INSERT INTO products VALUES (?, ?, ?, ?)");
  sqlite3_stmt* asset = prepareBare(db, "INSERT INTO product_assets VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  for (int p = 0; p < products; ++p) {
    tb::ProductRecord record = sampleProduct(p);
    const std::string payload = tb::encodeJson(tb::toJson(record));
    const std::string* texts[] = {&record.id, &payload, &record.createdAt, &record.updatedAt};
    for (int t = 0; t < 4; ++t) bindText(product, t + 1, *texts[t]);
    must(sqlite3_step(product) == SQLITE_DONE, "insert product");
    sqlite3_reset(product);
    // The product statement is already reset here, and the asset statement is reused across
    // products: 2,000 products with 20 assets make 40,000 steps of one prepared insert.
    for (int a = 0; a < assetsPerProduct; ++a) {
      tb::ProductAsset sample = sampleAsset(record, a);
      const std::string path = "/managed/" + sample.id + ".jpg";
      const std::string* columns[] = {&sample.id, &sample.productId, &sample.kind,
                                      &sample.name, &sample.mimeType};
      for (int t = 0; t < 5; ++t) bindText(asset, t + 1, *columns[t]);
      sqlite3_bind_int64(asset, 6, sample.size);
      bindText(asset, 7, path);
      bindText(asset, 8, sample.createdAt);
      must(sqlite3_step(asset) == SQLITE_DONE, "insert product asset");
      sqlite3_reset(asset);
    }
  }
  sqlite3_finalize(product);
  sqlite3_finalize(asset);
  execBare(db, "COMMIT");
}

}  // namespace bench
