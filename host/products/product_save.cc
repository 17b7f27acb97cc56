/*
 * Completes and checks a product record before it is written; normalizing runs before stamping
 * because it can still refuse the record.
 */
#include "products/product_save.h"

#include "support/record_id.h"
#include "support/text_trim.h"
#include "support/uuid.h"

namespace tb {

Status normalizeProductForSave(ProductRecord& r) {
  if (trimSpace(r.name).empty()) return Error{"product name is required"};
  if (r.id.empty()) r.id = newUuid();
  // Checked after the fill-in above, so a generated id passes through the same rule as a given
  // one.
  if (auto valid = refuseInvalidRecordId(r.id, "product id"); !valid.ok()) return valid;
  if (r.unit.empty()) r.unit = "PCS";
  if (r.currency.empty()) r.currency = "USD";
  if (!r.questions) r.questions = std::vector<ProductQuestion>{};
  r.updatedBy.clear();
  return {};
}

void stampProductSave(ProductRecord& r, const std::string& now) {
  if (r.createdAt.empty()) r.createdAt = now;
  r.updatedAt = now;
}

}  // namespace tb
