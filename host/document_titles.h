#pragma once
// The six document tools: ids, window titles, the known-tool and document-tool tests.
// Constant tables; thread safety: pure functions.

#include <optional>
#include <string_view>

namespace tb {

inline constexpr std::string_view kMarginGuardTool = "margin-guard";

// Exact, case-sensitive.
bool isKnownTool(std::string_view toolId);
bool isDocumentTool(std::string_view toolId);
// "报价单 Quotation" for "quotation"; nullopt for unknown ids.
std::optional<std::string_view> documentToolTitle(std::string_view toolId);

}  // namespace tb
