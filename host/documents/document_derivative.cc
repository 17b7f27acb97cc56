/*
 * Decides whether a document of one tool may start a document of another.
 * validateDocumentDerivative checks both tool ids, then branches on the relation: a duplicate
 * needs equal tools, a conversion needs a target listed for the source in the constant table.
 */
#include "documents/document_derivative.h"

#include <algorithm>
#include <array>

#include "config/document_titles.h"

namespace tb {

namespace {

struct Conversion {
  std::string_view source;
  std::array<std::string_view, 2> targets;
  // Tells how many entries of `targets` are real, which keeps the empty second slot of the
  // commercial invoice out of the returned span.
  std::size_t targetCount;
};

constexpr std::array<Conversion, 4> kConversions = {{
    {kQuotationTool, {kProformaInvoiceTool, kSalesContractTool}, 2},
    {kProformaInvoiceTool, {kCommercialInvoiceTool, kPackingListTool}, 2},
    {kSalesContractTool, {kCommercialInvoiceTool, kPackingListTool}, 2},
    {kCommercialInvoiceTool, {kPackingListTool, {}}, 1},
}};

}  // namespace

bool isDocumentRelation(std::string_view relationType) {
  return relationType == kDuplicateRelation || relationType == kConversionRelation;
}

std::span<const std::string_view> documentConversionTargets(std::string_view sourceToolId) {
  for (const Conversion& conversion : kConversions) {
    if (conversion.source == sourceToolId) {
      // The span points into the constant table, so callers may keep it.
      return std::span(conversion.targets.data(), conversion.targetCount);
    }
  }
  return {};
}

Status validateDocumentDerivative(std::string_view sourceToolId, std::string_view targetToolId,
                                  std::string_view relationType) {
  if (!isDocumentTool(sourceToolId) || !isDocumentTool(targetToolId)) {
    return Error{"invalid document tool"};
  }
  if (relationType == kDuplicateRelation) {
    if (targetToolId == sourceToolId) return okStatus();
    return Error{"duplicate target must match source tool"};
  }
  if (relationType == kConversionRelation) {
    // Only direct steps count: quotation to packing list is refused, although quotation to
    // proforma invoice and proforma invoice to packing list each pass.
    auto targets = documentConversionTargets(sourceToolId);
    if (std::find(targets.begin(), targets.end(), targetToolId) != targets.end()) return okStatus();
    return Error{"unsupported document conversion"};
  }
  return Error{"invalid document relation type"};
}

}  // namespace tb
