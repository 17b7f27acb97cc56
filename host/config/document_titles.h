#pragma once
// The six document tools: ids, window titles, the known-tool and document-tool tests.
// Constant tables; thread safety: pure functions.

#include <optional>
#include <string_view>

namespace tb {

inline constexpr std::string_view kQuotationTool = "quotation";
inline constexpr std::string_view kProformaInvoiceTool = "proforma-invoice";
inline constexpr std::string_view kSalesContractTool = "sales-contract";
inline constexpr std::string_view kCommercialInvoiceTool = "commercial-invoice";
inline constexpr std::string_view kPackingListTool = "packing-list";
// A calculator window: a known tool whose results are never stored as documents.
inline constexpr std::string_view kMarginGuardTool = "margin-guard";

// Exact, case-sensitive.
bool isKnownTool(std::string_view toolId);
bool isDocumentTool(std::string_view toolId);
// "报价单 Quotation" for "quotation"; nullopt for unknown ids.
std::optional<std::string_view> documentToolTitle(std::string_view toolId);

}  // namespace tb
