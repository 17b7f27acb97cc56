/*
 * Pins the rules for deriving one trade document from another: which tools a document can be
 * converted to, which combinations of source, target and relation are accepted, and which relation
 * names exist. The functions take plain strings and the tests run them over tables, with no state
 * between rows. Names are matched exactly, so a capital letter or an extra blank makes a name
 * unknown.
 */
#include "documents/document_derivative.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tb {
namespace {

TEST(DocumentDerivative, ConversionTargetsInOfferOrder) {
  struct Case {
    const char* source;
    std::vector<std::string_view> targets;
  };
  // Conversion runs one way, from the offer towards shipping, and ends at the packing list. A name
  // that is not known gives an empty list, not an error.
  const Case cases[] = {
      {"quotation", {"proforma-invoice", "sales-contract"}},
      {"proforma-invoice", {"commercial-invoice", "packing-list"}},
      {"sales-contract", {"commercial-invoice", "packing-list"}},
      {"commercial-invoice", {"packing-list"}},
      {"packing-list", {}},
      {"margin-guard", {}},
      {"Quotation", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    auto targets = documentConversionTargets(c.source);
    // Copied into a vector so that order and length are compared together; the same targets in
    // another order would fail.
    EXPECT_EQ(std::vector<std::string_view>(targets.begin(), targets.end()), c.targets) << c.source;
  }
}

TEST(DocumentDerivative, ValidationDecidesByTheFirstFailingCheck) {
  struct Case {
    const char* source;
    const char* target;
    const char* relation;
    const char* error;  // nullptr: allowed
  };
  // The tool names are checked before the relation: the last row has both wrong and reports the
  // tool. A duplicate needs no conversion target, so a packing list can be duplicated, while
  // margin-guard is refused even as a copy of itself. A conversion to the same tool is refused as
  // well.
  const Case cases[] = {
      {"packing-list", "packing-list", "duplicate", nullptr},
      {"quotation", "quotation", "duplicate", nullptr},
      {"quotation", "proforma-invoice", "conversion", nullptr},
      {"quotation", "sales-contract", "conversion", nullptr},
      {"proforma-invoice", "commercial-invoice", "conversion", nullptr},
      {"proforma-invoice", "packing-list", "conversion", nullptr},
      {"sales-contract", "commercial-invoice", "conversion", nullptr},
      {"sales-contract", "packing-list", "conversion", nullptr},
      {"commercial-invoice", "packing-list", "conversion", nullptr},
      {"packing-list", "commercial-invoice", "conversion", "unsupported document conversion"},
      {"quotation", "quotation", "conversion", "unsupported document conversion"},
      {"quotation", "commercial-invoice", "conversion", "unsupported document conversion"},
      {"commercial-invoice", "proforma-invoice", "conversion", "unsupported document conversion"},
      {"quotation", "sales-contract", "duplicate", "duplicate target must match source tool"},
      {"margin-guard", "margin-guard", "duplicate", "invalid document tool"},
      {"quotation", "margin-guard", "conversion", "invalid document tool"},
      {"quotation", "Quotation", "conversion", "invalid document tool"},
      {" quotation", "quotation", "duplicate", "invalid document tool"},
      {"quotation", "proforma-invoice", "Conversion", "invalid document relation type"},
      {"quotation", "quotation", "", "invalid document relation type"},
      {"quotation", "quotation", " duplicate", "invalid document relation type"},
      {"invoice", "quotation", "copy", "invalid document tool"},
  };
  for (const auto& c : cases) {
    Status status = validateDocumentDerivative(c.source, c.target, c.relation);
    std::string label = std::string(c.source) + " → " + c.target + " (" + c.relation + ")";
    if (c.error == nullptr) {
      // The text after << is evaluated only when the check fails, so error() is not called on a
      // status that is ok.
      EXPECT_TRUE(status.ok()) << label << ": " << status.error().message;
    } else {
      // ASSERT, because the next line reads the error, which is there only after a failure.
      ASSERT_FALSE(status.ok()) << label;
      EXPECT_EQ(status.error().message, c.error) << label;
    }
  }
}

TEST(DocumentDerivative, RelationTypes) {
  EXPECT_TRUE(isDocumentRelation("duplicate"));
  EXPECT_TRUE(isDocumentRelation("conversion"));
  // Near misses: empty, capitalised, a synonym and a trailing blank.
  for (const char* other : {"", "Duplicate", "copy", "conversion "}) {
    EXPECT_FALSE(isDocumentRelation(other)) << other;
  }
}

}  // namespace
}  // namespace tb
