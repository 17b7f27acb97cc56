#pragma once
// How one stored document may start another: the two relation types, the conversion table
// and the check of a requested derivation. Constant tables; thread safety: pure functions.

#include <span>
#include <string_view>

#include "support/result.h"

namespace tb {

inline constexpr std::string_view kDuplicateRelation = "duplicate";
inline constexpr std::string_view kConversionRelation = "conversion";

// "duplicate" or "conversion", exact and case-sensitive.
bool isDocumentRelation(std::string_view relationType);

// The tools a document of `sourceToolId` converts to, in the order the interface offers them;
// empty for tools that convert to nothing and for unknown ids.
std::span<const std::string_view> documentConversionTargets(std::string_view sourceToolId);

// Success when a document of `sourceToolId` may start one of `targetToolId` by
// `relationType`. Errors: "invalid document tool", "duplicate target must match source tool",
// "unsupported document conversion", "invalid document relation type". Trims nothing.
Status validateDocumentDerivative(std::string_view sourceToolId, std::string_view targetToolId,
                                  std::string_view relationType);

}  // namespace tb
