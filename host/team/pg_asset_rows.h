#pragma once
// The asset rows and asset contents of the team's product library (team_product_tables.cc).
// Contents are shared by every asset with the same bytes, so storing and removing them
// follows one locking order, which keeps an import and a deletion of the same bytes from
// losing either's work:
// - an import holds each content it attaches (holdContent) until it commits: an existing
//   row is locked FOR KEY SHARE, a missing one inserted;
// - a deletion first removes its asset rows, then locks the contents they named FOR UPDATE,
//   in key order (waiting for every import holding one), and only then removes those no
//   asset row names, as seen after the wait (releaseContents).
// Thread safety: runs on the caller's connection, inside the caller's transaction.

#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"
#include "team/pg_connection.h"
#include "team/team_asset_cache.h"

namespace tb {

// Asset rows matching `whereAndOrder` (e.g. "WHERE product_id = $1 ORDER BY ..."), with their
// content keys. Errors: those of the statement.
Result<std::vector<TeamAsset>> queryTeamAssets(PgConnection& connection, std::string_view whereAndOrder,
                                               const std::vector<PgParameter>& parameters);
// The same as the statement's rows, for callers that read them in place.
Result<PgRows> queryTeamAssetRows(PgConnection& connection, std::string_view whereAndOrder,
                                  const std::vector<PgParameter>& parameters);
// Row `row` of such rows: the asset (every field set, managedPath left as it is), and its
// product's id in place.
void readTeamAsset(const PgRows& rows, int row, ProductAsset& asset);
std::string_view teamAssetProductAt(const PgRows& rows, int row);

// The assets without their content keys, as records carry them.
std::vector<ProductAsset> plainAssets(std::vector<TeamAsset> assets);

// Writes `asset` (with `sha256`, which the transaction holds) as a new row, with `updatedAt`
// and `seat` as the writer.
Status insertTeamAsset(PgConnection& connection, const TeamAsset& asset, const std::string& updatedAt,
                       const std::string& seat);

// Makes sure the content `sha256` is stored with `bytes` and stays until the transaction ends.
Status holdContent(PgConnection& connection, const std::string& sha256, std::string_view bytes,
                   const std::string& updatedAt, const std::string& seat);

// Removes those of `candidates` that no asset row names any more; the keys removed.
Result<std::vector<std::string>> releaseContents(PgConnection& connection,
                                                 std::vector<std::string> candidates);

}  // namespace tb
