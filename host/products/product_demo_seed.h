#pragma once
// The demonstration products every new product library starts with.
// Thread safety: pure function.

#include <vector>

#include "products/product_records.h"
#include "storage/demo_calendar.h"

namespace tb {

// Seed version stored under "demo_seed_version" once the products below were inserted.
inline constexpr int productDemoSeedVersion = 2;

// All six saved once, eight days before the local day of `seeded`.
std::vector<ProductRecord> demoProducts(const SeedMoment& seeded);

}  // namespace tb
