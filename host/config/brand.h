#pragma once
// The brand: names, mark, logo, default theme and update channel of a tenant, read from the
// compiled manifest. Thread safety: pure functions.

#include <array>
#include <string>
#include <string_view>

#include "support/json.h"
#include "support/result.h"

namespace tb {

struct BrandConfig {
  std::string tenantCode;
  std::string nameZh;
  std::string nameEn;
  std::string shortMark;
  std::string logoUrl;
  std::string themeId;
  bool showCooperation = false;
  std::string updateChannel;
};

inline constexpr std::string_view kDefaultTenantCode = "tarnwick";
inline constexpr std::array<std::string_view, 6> kThemeIds = {
    "bright-blue", "graphite-green", "obsidian-cyan", "black-gold", "silver-red", "ocean-teal"};

BrandConfig defaultBrand();
Json toJson(const BrandConfig& brand);  // keys in declared order

// Whole-text match of ^[a-z0-9][a-z0-9-]{0,62}$.
bool matchesTenantCodePattern(std::string_view code);
// Whole-text match of ^[a-z0-9][a-z0-9._-]{0,63}$.
bool matchesUpdateChannelPattern(std::string_view channel);

Result<BrandConfig> loadBrandConfig(std::string_view manifest);
Status validateBrandConfig(const BrandConfig& brand);

}  // namespace tb
