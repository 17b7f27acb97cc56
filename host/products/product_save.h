#pragma once
// The rules of a product save that hold wherever the record is written, applied before the
// store writes it.
// Thread safety: pure functions.

#include <string>

#include "products/product_records.h"
#include "support/result.h"

namespace tb {

// Fails with "product name is required" for a name that is blank after trimming, and with
// "invalid product id: <why>" for an id that breaks the record-id rule. An empty id gets a
// new UUID, an exactly empty unit "PCS", an exactly empty currency "USD", an absent question
// list an empty one; updatedBy is cleared (the store names the writer, when it has one).
Status normalizeProductForSave(ProductRecord& record);

// createdAt kept when given, otherwise `now`; updatedAt `now`.
void stampProductSave(ProductRecord& record, const std::string& now);

}  // namespace tb
