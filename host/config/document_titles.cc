/*
 * Looks up document tools in one constant table; the known-tool test and the document-tool test
 * both rest on the title lookup.
 */
#include "config/document_titles.h"

#include <array>

namespace tb {

namespace {

struct ToolTitle {
  std::string_view id;
  std::string_view title;
};

// Keep the array size equal to the number of rows: a spare element would have an empty id, and an
// empty toolId would then count as known.
constexpr std::array<ToolTitle, 6> kTools = {{
    {kQuotationTool, "报价单 Quotation"},
    {kProformaInvoiceTool, "形式发票 Proforma Invoice"},
    {kSalesContractTool, "销售合同 Sales Contract"},
    {kCommercialInvoiceTool, "商业发票 Commercial Invoice"},
    {kPackingListTool, "装箱单 Packing List"},
    {kMarginGuardTool, "防亏报价助手 Margin Guard"},
}};

}  // namespace

std::optional<std::string_view> documentToolTitle(std::string_view toolId) {
  for (const ToolTitle& tool : kTools) {
    if (tool.id == toolId) return tool.title;
  }
  return std::nullopt;
}

bool isKnownTool(std::string_view toolId) { return documentToolTitle(toolId).has_value(); }

bool isDocumentTool(std::string_view toolId) {
  return isKnownTool(toolId) && toolId != kMarginGuardTool;
}

}  // namespace tb
