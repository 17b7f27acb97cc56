#include "team/pg_asset_rows.h"

#include <algorithm>
#include <charconv>

namespace tb {

namespace {

constexpr std::string_view kAssetColumns =
    "SELECT id, product_id, kind, name, mime_type, size, created_at, sha256 FROM product_assets ";

// The columns of kAssetColumns.
enum Column { kId, kProductId, kKind, kName, kMimeType, kSize, kCreatedAt, kSha256 };

std::int64_t integerAt(const PgRows& rows, int row, int column) {
  const std::string_view text = rows.view(row, column);
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// A text array parameter of content keys (lower-case hex, so no element needs quoting).
std::string keyArray(const std::vector<std::string>& keys) {
  std::string out = "{";
  for (const std::string& key : keys) {
    if (out.size() > 1) out += ',';
    out += key;
  }
  return out + "}";
}

}  // namespace

Result<PgRows> queryTeamAssetRows(PgConnection& connection, std::string_view whereAndOrder,
                                  const std::vector<PgParameter>& parameters) {
  return connection.query(std::string(kAssetColumns) + std::string(whereAndOrder), parameters);
}

void readTeamAsset(const PgRows& rows, int row, ProductAsset& asset) {
  asset.id = rows.view(row, kId);
  asset.productId = rows.view(row, kProductId);
  asset.kind = rows.view(row, kKind);
  asset.name = rows.view(row, kName);
  asset.mimeType = rows.view(row, kMimeType);
  asset.size = integerAt(rows, row, kSize);
  asset.createdAt = rows.view(row, kCreatedAt);
}

std::string_view teamAssetProductAt(const PgRows& rows, int row) { return rows.view(row, kProductId); }

Result<std::vector<TeamAsset>> queryTeamAssets(PgConnection& connection, std::string_view whereAndOrder,
                                               const std::vector<PgParameter>& parameters) {
  auto rows = queryTeamAssetRows(connection, whereAndOrder, parameters);
  if (!rows.ok()) return rows.error();
  std::vector<TeamAsset> out;
  out.reserve(static_cast<std::size_t>(rows->rows()));
  for (int row = 0; row < rows->rows(); ++row) {
    TeamAsset& stored = out.emplace_back();
    readTeamAsset(*rows, row, stored.asset);
    stored.sha256 = rows->view(row, kSha256);
  }
  return out;
}

std::vector<ProductAsset> plainAssets(std::vector<TeamAsset> assets) {
  std::vector<ProductAsset> out;
  out.reserve(assets.size());
  for (TeamAsset& stored : assets) out.push_back(std::move(stored.asset));
  return out;
}

Status insertTeamAsset(PgConnection& connection, const TeamAsset& stored, const std::string& updatedAt,
                       const std::string& seat) {
  const ProductAsset& a = stored.asset;
  auto inserted = connection.query(
      "INSERT INTO product_assets (id, product_id, kind, name, mime_type, size, sha256, created_at, "
      "updated_at, updated_by) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
      {a.id, a.productId, a.kind, a.name, a.mimeType, std::to_string(a.size), stored.sha256, a.createdAt,
       updatedAt, seat});
  if (!inserted.ok()) return inserted.error();
  return {};
}

Status holdContent(PgConnection& connection, const std::string& sha256, std::string_view bytes,
                   const std::string& updatedAt, const std::string& seat) {
  // Stored already: the lock keeps a deletion from removing it before this transaction's rows
  // name it, and the bytes need not travel again.
  auto held = connection.query("SELECT 1 FROM asset_contents WHERE sha256 = $1 FOR KEY SHARE", {sha256});
  if (!held.ok()) return held.error();
  if (held->rows() == 1) return {};
  // Another import may store the same bytes meanwhile: then its row is locked instead (the
  // update changes nothing). A deletion of it that commits first lets this insert go ahead.
  auto stored = connection.queryWithBinary(
      "INSERT INTO asset_contents (sha256, bytes, size, updated_at, updated_by) "
      "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (sha256) DO UPDATE SET size = asset_contents.size",
      {PgParameter(sha256), PgBinaryParameter{bytes}, PgParameter(std::to_string(bytes.size())),
       PgParameter(updatedAt), PgParameter(seat)});
  if (!stored.ok()) return stored.error();
  return {};
}

Result<std::vector<std::string>> releaseContents(PgConnection& connection,
                                                 std::vector<std::string> candidates) {
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  if (candidates.empty()) return std::vector<std::string>{};
  const std::string keys = keyArray(candidates);
  // In key order, so that two deletions never wait for each other in a circle.
  auto locked = connection.query(
      "SELECT sha256 FROM asset_contents WHERE sha256 = ANY ($1::text[]) ORDER BY sha256 FOR UPDATE",
      {keys});
  if (!locked.ok()) return locked.error();
  // A new statement sees what the imports waited for have committed.
  auto removed = connection.query(
      "DELETE FROM asset_contents c WHERE c.sha256 = ANY ($1::text[]) AND NOT EXISTS "
      "(SELECT 1 FROM product_assets a WHERE a.sha256 = c.sha256) RETURNING c.sha256",
      {keys});
  if (!removed.ok()) return removed.error();
  std::vector<std::string> out;
  for (int row = 0; row < removed->rows(); ++row) out.push_back(removed->text(row, 0));
  return out;
}

}  // namespace tb
