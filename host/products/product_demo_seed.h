#pragma once
// The demonstration products every new product library starts with.
// Thread safety: pure function.

#include <vector>

#include "products/product_records.h"

namespace tb {

// Seed version stored under "demo_seed_version" once the products below were inserted.
inline constexpr int productDemoSeedVersion = 2;

std::vector<ProductRecord> demoProducts();

}  // namespace tb
