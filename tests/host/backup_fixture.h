#pragma once
// Tenant data folders filled through the real stores, fingerprints of what the stores hold,
// and hand-made ZIP archives for the backup tests.

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "customers/sqlite_customer_store.h"
#include "customers/sqlite_order_store.h"
#include "documents/sqlite_document_store.h"
#include "products/sqlite_product_store.h"
#include "support/crypto.h"
#include "support/json.h"
#include "support/timestamps.h"
#include "test_folders.h"

namespace tb::testing {

namespace bfs = std::filesystem;

// A customer, a document in two versions, an order, a product with one asset file, the
// window-state file: each carrying `tag`, so that two folders are told apart.
inline void seedTenantData(const bfs::path& data, const std::string& tag) {
  bfs::create_directories(data);
  auto customers = SqliteCustomerStore::open(data / "customers.db");
  ASSERT_TRUE(customers.ok()) << customers.error().message;
  CustomerRecord customer;
  customer.company = "Company " + tag;
  customer.contactName = "Contact " + tag;
  ASSERT_TRUE((*customers)->saveContact(customer).ok());

  auto documents = SqliteDocumentStore::open(data / "documents.db");
  ASSERT_TRUE(documents.ok()) << documents.error().message;
  DocumentRecord document;
  document.toolId = "quotation";
  document.documentNumber = "QT-" + tag;
  document.currency = "USD";
  document.amount = 100;
  document.status = "草稿";
  document.payload = R"({"note":")" + tag + R"("})";
  auto first = (*documents)->save(document, nowUtc());
  ASSERT_TRUE(first.ok()) << first.error().message;
  DocumentRecord second = *first;
  second.payload = R"({"note":")" + tag + R"( v2"})";
  ASSERT_TRUE((*documents)->save(second, nowUtc()).ok());

  auto orders = SqliteOrderStore::open(data / "orders.db");
  ASSERT_TRUE(orders.ok()) << orders.error().message;
  OrderRecord order;
  order.orderNumber = "SO-" + tag;
  order.status = "待发货";
  order.currency = "USD";
  order.payload = "{}";
  ASSERT_TRUE((*orders)->save(order, nowUtc()).ok());

  auto products = SqliteProductStore::newProductStore(data / "products.db", data / "产品素材库");
  ASSERT_TRUE(products.ok()) << products.error().message;
  ProductRecord product;
  product.name = "Product " + tag;
  auto saved = (*products)->save(product);
  ASSERT_TRUE(saved.ok()) << saved.error().message;
  const bfs::path source = data.parent_path() / ("asset-" + tag + ".txt");
  writeText(source, "asset bytes of " + tag);
  auto imported = (*products)->importFiles(saved->id, "file", {source.string()});
  ASSERT_TRUE(imported.ok()) << imported.error().message;
  bfs::remove(source);
  writeText(data / "window-state.json", R"({"tag":")" + tag + R"("})");
}

inline std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Every record the four stores list, the asset files and the window state, with the data
// folder's own path written as "<data>" so that two folders compare.
inline std::string storeFingerprint(const bfs::path& data) {
  Json all = Json::object();
  auto customers = SqliteCustomerStore::open(data / "customers.db");
  auto documents = SqliteDocumentStore::open(data / "documents.db");
  auto orders = SqliteOrderStore::open(data / "orders.db");
  auto products = SqliteProductStore::newProductStore(data / "products.db", data / "产品素材库");
  if (!customers.ok() || !documents.ok() || !orders.ok() || !products.ok()) return "stores do not open";
  Json list = Json::array();
  auto customerList = (*customers)->list();
  auto documentList = (*documents)->list();
  auto orderList = (*orders)->list();
  auto productList = (*products)->list();
  if (!customerList.ok() || !documentList.ok() || !orderList.ok() || !productList.ok()) return "stores do not list";
  for (const auto& c : *customerList) list.push_back(toJson(c));
  all["customers"] = list;
  list = Json::array();
  for (const auto& d : *documentList) {
    list.push_back(toJson(d));
    auto versions = (*documents)->versions(d.id);
    if (!versions.ok()) return "versions do not list";
    for (const auto& v : *versions) list.push_back(toJson(v));
  }
  all["documents"] = list;
  list = Json::array();
  for (const auto& o : *orderList) list.push_back(toJson(o));
  all["orders"] = list;
  list = Json::array();
  for (const auto& p : *productList) {
    list.push_back(toJson(p));
    for (const auto& a : *p.assets) list.push_back(sha256Hex(readText(a.managedPath)));
  }
  all["products"] = list;
  all["windowState"] = readText(data / "window-state.json");
  return replaceAll(encodeJson(all), data.string(), "<data>");
}

// Every file below `folder` with its size and hash, and every folder: equal digests mean
// nothing was added, removed or changed.
inline std::string treeDigest(const bfs::path& folder) {
  std::vector<std::string> lines;
  for (const auto& entry : bfs::recursive_directory_iterator(folder)) {
    std::string line = entry.path().lexically_relative(folder).generic_string();
    if (entry.is_regular_file()) line += " " + sha256Hex(readText(entry.path()));
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

struct ZipItem {
  enum class Kind { file, symlink, hardlink, device };
  std::string name;
  std::string bytes = {};
  Kind kind = Kind::file;
  std::string target = {};  // links
};

// Writes the items as a ZIP archive in their order, exactly as given (no checks).
inline void writeZip(const bfs::path& path, const std::vector<ZipItem>& items) {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
  for (const ZipItem& item : items) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, item.name.c_str());
    archive_entry_set_perm(entry, 0644);
    switch (item.kind) {
      case ZipItem::Kind::file:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_size(entry, static_cast<la_int64_t>(item.bytes.size()));
        break;
      case ZipItem::Kind::symlink:
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_symlink(entry, item.target.c_str());
        break;
      case ZipItem::Kind::hardlink:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_hardlink(entry, item.target.c_str());
        archive_entry_set_size(entry, 0);
        break;
      case ZipItem::Kind::device:  // written as a file, then marked a device (below)
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_size(entry, static_cast<la_int64_t>(item.bytes.size()));
        break;
    }
    ASSERT_EQ(archive_write_header(a, entry), ARCHIVE_OK) << archive_error_string(a);
    if (!item.bytes.empty()) archive_write_data(a, item.bytes.data(), item.bytes.size());
    archive_entry_free(entry);
  }
  archive_write_close(a);
  archive_write_free(a);
  // ZIP writers refuse devices; another tool may still write one into the central directory's
  // Unix mode, which is what a reader goes by.
  std::string bytes = readText(path);
  for (const ZipItem& item : items) {
    if (item.kind != ZipItem::Kind::device) continue;
    for (std::size_t at = bytes.find("PK\x01\x02"); at != std::string::npos; at = bytes.find("PK\x01\x02", at + 4)) {
      const std::size_t nameLength = std::uint8_t(bytes[at + 28]) | std::uint8_t(bytes[at + 29]) << 8;
      if (bytes.compare(at + 46, nameLength, item.name) != 0) continue;
      const std::uint32_t attributes = std::uint32_t(0020644) << 16;  // S_IFCHR | 0644
      for (int i = 0; i < 4; ++i) bytes[at + 38 + i] = static_cast<char>(attributes >> (8 * i));
      bytes[at + 5] = 3;  // made by Unix, so the mode counts
    }
  }
  writeText(path, bytes);
}

// The entries of an archive as written by the program, manifest included.
inline std::vector<ZipItem> readZip(const bfs::path& path) {
  std::vector<ZipItem> items;
  archive* a = archive_read_new();
  archive_read_support_format_zip(a);
  if (archive_read_open_filename(a, path.c_str(), 1 << 16) != ARCHIVE_OK) return items;
  archive_entry* entry = nullptr;
  while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
    ZipItem item;
    item.name = archive_entry_pathname(entry);
    char buffer[1 << 16];
    for (la_ssize_t got; (got = archive_read_data(a, buffer, sizeof buffer)) > 0;) item.bytes.append(buffer, got);
    items.push_back(std::move(item));
  }
  archive_read_free(a);
  return items;
}

}  // namespace tb::testing
