/*
 * Runs one table of ids through the three tool lookups and checks that they agree: a known tool
 * has a title, an unknown id has none, and not every known tool makes documents.
 */
#include "config/document_titles.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

TEST(DocumentTitles, ToolTable) {
  struct Case {
    const char* id;
    const char* title;  // nullptr for unknown ids
    bool documentTool;
  };
  // Ids match exactly: a capital letter, a leading space or a shortened id makes the id unknown.
  // The margin-guard id is known and titled, yet is no document tool.
  const Case cases[] = {
      {"quotation", "报价单 Quotation", true},
      {"proforma-invoice", "形式发票 Proforma Invoice", true},
      {"sales-contract", "销售合同 Sales Contract", true},
      {"commercial-invoice", "商业发票 Commercial Invoice", true},
      {"packing-list", "装箱单 Packing List", true},
      {"margin-guard", "防亏报价助手 Margin Guard", false},
      {"Quotation", nullptr, false},
      {" quotation", nullptr, false},
      {"", nullptr, false},
      {"invoice", nullptr, false},
  };
  for (const auto& c : cases) {
    bool known = c.title != nullptr;
    EXPECT_EQ(isKnownTool(c.id), known) << c.id;
    EXPECT_EQ(isDocumentTool(c.id), c.documentTool) << c.id;
    auto title = documentToolTitle(c.id);
    ASSERT_EQ(title.has_value(), known) << c.id;
    if (known) {
      EXPECT_EQ(*title, c.title) << c.id;
    }
  }
}

}  // namespace
}  // namespace tb
