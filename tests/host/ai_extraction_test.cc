/*
 * Checks how a model's answer and the user's own text are merged into document and customer
 * fields. Most tests are tables: each row feeds an answer, often with a source text, to one of the
 * two FromContent functions and compares the serialised result or the start of the error message.
 * The rest exercise the helpers for comparing company names and for trade units. No model is
 * called; the answers are literals, so a change in repair or recovery rules shows up as a changed
 * string here.
 */
#include "extraction/ai_extraction.h"

#include <gtest/gtest.h>

#include <string>

#include "extraction/extraction_recovery.h"

namespace tb {
namespace {

// The fields of a document answer after every repair, as compact JSON.
std::string documentFields(const std::string& tool, const std::string& text,
                           const std::string& content) {
  auto result = documentResultFromContent(tool, text, content);
  // A failure comes back as text rather than stopping the test, so the row's comparison prints the
  // message and the remaining rows still run.
  if (!result.ok()) return "error: " + result.error().message;
  return encodeJson(result->fields);
}

// Covers two steps at once: repairing the values the model gave, and filling or overriding fields
// from labelled lines in the text. Rows with an empty text show repair alone, rows with empty
// fields show recovery alone.
TEST(DocumentExtractionTest, RepairsAndRecoversAsDescribed) {
  struct Case {
    const char* name;
    // The document type. It changes the rules: bank lines are collected for the proforma invoice
    // but not for the quotation.
    const char* tool;
    // The user's source text, searched for lines such as "SKU:" or "Buyer:".
    const char* text;
    // The model's raw answer, before any parsing.
    const char* content;
    // Compared as text, so key order counts: surviving keys keep the answer's order and newly
    // recovered ones follow, as with the kept phone before the recovered e-mail.
    const char* fields;
  };
  // Some rows are easy to misread. Only the first item's unit becomes "SQM"; the second keeps
  // "sqm". A "Buyer:" line replaces even a different company, while a "Customer:" line replaces
  // only a blank or likely-same one. An RFQ number equal to the document number, ignoring case, is
  // removed from a quotation but kept for a proforma invoice. Package types "Carton", "carton" and
  // "" agree, since case and blanks do not count, and give "carton".
  const Case cases[] = {
      {"fenced answer with blank lines", "quotation", "hello",
       "\n\n```json\n{\"fields\":{\"notes\":\"n\"}}\n```\n\n", R"({"notes":"n"})"},
      {"wrong types repaired or dropped", "quotation", "",
       R"({"fields":{"freight":"USD 1,200","documentNumber":2024001,"seller":"ACME"}})",
       R"({"freight":1200,"documentNumber":"2024001"})"},
      {"first item repaired, second kept", "packing-list", "",
       R"({"fields":{"items":[{"quantity":"5,000 pcs","unit":"sqm","productId":"p1"},)"
       R"({"unit":"sqm","id":"x","pictures":[]}]}})",
       R"({"items":[{"quantity":5000,"unit":"SQM"},{"unit":"sqm"}]})"},
      {"unknown keys and wrong container types dropped", "quotation", "",
       R"({"fields":{"items":{"sku":"a"},"margin":[1],"buyer":"B","x":1,"insurance":true,)"
       R"("consignee":{"company":"C","fax":"1"},"margin2":{}}})",
       R"({"consignee":{"company":"C"}})"},
      {"margin keeps its numbers", "margin-guard", "",
       R"({"fields":{"margin":{"productCostCny":"¥1,000","exchangeRate":7.2,"x":1,)"
       R"("targetMarginRate":"20%"}}})",
       R"({"margin":{"productCostCny":1000,"exchangeRate":7.2,"targetMarginRate":20}})"},
      {"buyer line overrides the model's company", "proforma-invoice",
       "Buyer: Rhein Tools GmbH, Berlin\nthanks",
       R"({"fields":{"buyer":{"company":"Other Trading LLC"}}})",
       R"({"buyer":{"company":"Rhein Tools GmbH"}})"},
      {"buyer line without legal form", "quotation", "买方：  张三贸易  \n",
       R"({"fields":{}})", R"({"buyer":{"company":"张三贸易"}})"},
      {"customer line replaces a likely-same company", "quotation",
       "Customer: ACME Trading LLC\n", R"({"fields":{"buyer":{"company":"acme-trading, llc"}}})",
       R"({"buyer":{"company":"ACME Trading LLC"}})"},
      {"customer line keeps a different company", "quotation", "Customer: ACME Trading LLC\n",
       R"({"fields":{"buyer":{"company":"Zenith Imports Ltd"}}})",
       R"({"buyer":{"company":"Zenith Imports Ltd"}})"},
      {"customer line fills a blank company", "quotation", "customer = Blue Sea\n",
       R"({"fields":{"buyer":{"company":"  ","email":"a@b.c"}}})",
       R"({"buyer":{"company":"Blue Sea","email":"a@b.c"}})"},
      {"inline buyer company", "quotation", "Our customer Nordic Parts AB, Sweden, asks",
       R"({"fields":{}})", R"({"buyer":{"company":"Nordic Parts AB"}})"},
      {"buyer e-mail and phone lines", "quotation",
       "buyer email: ops@rhein.de\nBuyer Tel: +49 30 1234\n",
       R"({"fields":{"buyer":{"phone":"kept"}}})",
       R"({"buyer":{"phone":"kept","email":"ops@rhein.de"}})"},
      {"document number line fills a missing number", "sales-contract",
       "Contract No: SC-2024/07\n", R"({"fields":{"documentNumber":" "}})",
       R"({"documentNumber":"SC-2024/07"})"},
      {"SKU and square-metre lines make a first item", "quotation",
       "SKU: WPC-140\nQty: 1,250.5 m2\n", R"({"fields":{}})",
       R"({"items":[{"sku":"WPC-140","quantity":1250.5,"unit":"SQM"}]})"},
      {"positive quantity is kept", "quotation", "Quantity: 800 sqm\n",
       R"({"fields":{"items":[{"quantity":500,"unit":" 平方米 "}]}})",
       R"({"items":[{"quantity":500,"unit":"SQM"}]})"},
      {"no items and no lines: no items", "quotation", "nothing here", R"({"fields":{}})",
       "{}"},
      {"empty items with a SKU line", "quotation", "SKU: A-1\n",
       R"({"fields":{"items":[]}})", R"({"items":[{"sku":"A-1"}]})"},
      {"trade location", "quotation", "price fob Ningbo Port. thanks",
       R"({"fields":{"incoterm":""}})", R"({"incoterm":"FOB","namedPlace":"Ningbo Port"})"},
      {"trade location keeps the model's values", "quotation", "CIF Hamburg",
       R"({"fields":{"incoterm":"DAP","namedPlace":"Berlin"}})",
       R"({"incoterm":"DAP","namedPlace":"Berlin"})"},
      {"RFQ number is never the quotation's number", "quotation", "RFQ: Q-2291\n",
       R"({"fields":{"documentNumber":"q-2291"}})", R"({"referenceNumber":"Q-2291"})"},
      {"RFQ number stays the number of other tools", "proforma-invoice", "RFQ: Q-2291\n",
       R"({"fields":{"documentNumber":"Q-2291"}})",
       R"({"documentNumber":"Q-2291","referenceNumber":"Q-2291"})"},
      {"PO number", "quotation", "po no. 4500-771 attached",
       R"({"fields":{}})", R"({"referenceNumber":"4500-771"})"},
      {"bank lines for a proforma invoice", "proforma-invoice",
       "Hello\r\n  Beneficiary: Tarnwick Ltd  \r\nSWIFT: ABCDEFGH\r\nAccount No: 123\r\nBye",
       R"({"fields":{}})",
       R"({"bankDetails":"Beneficiary: Tarnwick Ltd\nSWIFT: ABCDEFGH\nAccount No: 123"})"},
      {"bank lines only for a proforma invoice", "quotation", "SWIFT: ABCDEFGH",
       R"({"fields":{}})", "{}"},
      {"packaging from equal package types", "packing-list", "",
       R"({"fields":{"items":[{"packageType":"Carton"},{"packageType":"carton"},)"
       R"({"packageType":""}]}})",
       R"({"items":[{"packageType":"Carton"},{"packageType":"carton"},{"packageType":""}],)"
       R"("packaging":"carton"})"},
      {"no packaging from different types", "packing-list", "",
       R"({"fields":{"items":[{"packageType":"Carton"},{"packageType":"Pallet"}]}})",
       R"({"items":[{"packageType":"Carton"},{"packageType":"Pallet"}]})"},
      {"empty answer object", "quotation", "", "{}", "{}"},
      {"null answer", "quotation", "", "null", "{}"},
  };
  for (const Case& c : cases) {
    // The row name is printed on a mismatch; without it a failure would show only two JSON
    // strings.
    EXPECT_EQ(documentFields(c.tool, c.text, c.content), c.fields) << c.name;
  }
}

TEST(DocumentExtractionTest, WarningsDefaultToAnEmptyList) {
  // Covers two absences: warnings is null and fields is missing. Both must still be written out,
  // as an empty list and an empty object.
  auto result = documentResultFromContent("quotation", "", R"({"warnings":null})");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(encodeJson(toJson(*result)), R"({"fields":{},"warnings":[]})");
  // A null inside the list becomes an empty string and keeps its place; it is not dropped.
  auto withWarnings =
      documentResultFromContent("quotation", "", R"({"fields":{},"warnings":["年份不明",null]})");
  ASSERT_TRUE(withWarnings.ok());
  EXPECT_EQ(encodeJson(toJson(*withWarnings)), R"({"fields":{},"warnings":["年份不明",""]})");
}

// Separates two stages of failure. Text that is not a JSON object fails in the normalize step; an
// object whose members have the wrong type fails later, and that message names the member.
TEST(DocumentExtractionTest, ReportsAnswersThatCannotBeRead) {
  struct Case {
    const char* content;
    const char* errorPrefix;
  };
  // The upper-case fence tag fails although the lower-case one is accepted in the repair table, so
  // the tag is case-sensitive. Prefixes that end in a colon leave the detail after them unchecked.
  const Case cases[] = {
      {"```JSON\n{}\n```", "normalize DeepSeek document data: "},
      {"[1,2]", "normalize DeepSeek document data: expected a JSON object"},
      {"not json", "normalize DeepSeek document data: "},
      {R"({"fields":"text"})", "DeepSeek returned invalid structured data: fields: expected an object"},
      {R"({"warnings":[1]})", "DeepSeek returned invalid structured data: warnings: "},
      {R"({"warnings":"w"})", "DeepSeek returned invalid structured data: warnings: "},
  };
  for (const Case& c : cases) {
    auto result = documentResultFromContent("quotation", "", c.content);
    // Must stop the test here, because the next line reads error(), which a successful result does
    // not have.
    ASSERT_FALSE(result.ok()) << c.content;
    // rfind with position 0 can match only at the start, so the result is 0 for a message that
    // begins with the prefix and npos otherwise.
    EXPECT_EQ(result.error().message.rfind(c.errorPrefix, 0), 0u) << result.error().message;
  }
}

// One large answer run through all the rules together, compared as a whole, so an unwanted effect
// of one rule on another field is noticed too.
TEST(CustomerExtractionTest, SanitisesAndRecoversAsDescribed) {
  // Values chosen to need work: padded text, a blank company, a risk level outside the accepted
  // values, a probability above 100, a percentage given as text and ten concerns.
  const std::string content =
      R"({"fields":{"company":"  ","contactName":" Anna ","currency":" usd ","stage":"已报价 ",)"
      R"("followUpPriority":"今日处理","riskLevel":"very high","dealProbability":0,)"
      R"("repurchaseProbability":150,"estimatedQuantity":" 1,200 m² ","tradeTerm":"",)"
      R"("concerns":["1","2","3","4","5","6","7","8","9","10"]},)"
      R"("communication":{"channel":" WhatsApp "},"analysis":{"dealProbability":"85%"}})";
  // Supplies what the answer lacks: company, e-mail, phone, product and trade term. The currency
  // line must lose, because the answer already has a currency.
  const std::string text =
      "公司：Rhein Tools GmbH, Berlin\nEmail: anna@rhein.de\nTel: +49 30 1234 \n"
      "产品: WPC decking\nCurrency: eur\nIncoterm: FOB Ningbo\n";
  auto result = customerResultFromContent(text, content);
  ASSERT_TRUE(result.ok()) << result.error().message;
  // Shows each outcome: " usd " becomes USD, 150 is cut to 100, a deal probability of 0 becomes
  // null, "85%" becomes 85, and "1,200 m² " stays text as "1,200 SQM". Eight of the ten concerns
  // remain, each turned into a label with a default status. The company keeps the part after the
  // comma, which the document rules cut off. Members without a value are written too, so a new
  // member changes this string.
  EXPECT_EQ(
      encodeJson(toJson(*result)),
      R"({"fields":{"company":"Rhein Tools GmbH, Berlin","country":"","contactName":"Anna",)"
      R"("jobTitle":"","phone":"+49 30 1234","email":"anna@rhein.de","whatsapp":"","wechat":"",)"
      R"("alibabaAccount":"","website":"","address":"","source":"","notes":"","stage":"待分析",)"
      R"("dealProbability":null,"estimatedPurchaseAmount":null,"currency":"USD",)"
      R"("followUpPriority":"今日处理","expectedCloseWindow":"","repurchaseProbability":100,)"
      R"("nextFollowUpLabel":"","customerValue":"","riskLevel":"待分析","coreProduct":"WPC decking",)"
      R"("estimatedQuantity":"1,200 SQM","targetDelivery":"","tradeTerm":"FOB Ningbo",)"
      R"("concerns":[{"label":"1","status":"待确认"},{"label":"2","status":"待确认"},)"
      R"({"label":"3","status":"待确认"},{"label":"4","status":"待确认"},)"
      R"({"label":"5","status":"待确认"},{"label":"6","status":"待确认"},)"
      R"({"label":"7","status":"待确认"},{"label":"8","status":"待确认"}]},)"
      R"("communication":{"occurredAt":"","channel":"WhatsApp","title":"","summary":""},)"
      R"("analysis":{"title":"","summary":"","dealProbability":85},"warnings":[]})");
}

// The model's value has priority over a line in the text, and a line is used only where the answer
// left the field empty.
TEST(CustomerExtractionTest, FillsEmptyFieldsFromLinesOnly) {
  struct Case {
    const char* name;
    const char* text;
    const char* content;
    // Split at the first equals sign; nothing after it means that an empty string is expected.
    const char* check;  // "member=value"
  };
  // A quantity from a line is rewritten to SQM, while the model's "500 pcs " is only trimmed and
  // the competing line is ignored. An empty stage stays empty here, whereas the large case above
  // shows a rejected one replaced by a default.
  const Case cases[] = {
      {"square-metre line", "数量：3,000 平方米\n", "{}", "estimatedQuantity=3,000 SQM"},
      {"quantity kept as written", "Qty: 9 sqm", R"({"fields":{"estimatedQuantity":"500 pcs "}})",
       "estimatedQuantity=500 pcs"},
      {"currency line in capitals", "币种: rmb", "{}", "currency=RMB"},
      {"model's currency wins", "Currency: EUR", R"({"fields":{"currency":"usd"}})",
       "currency=USD"},
      {"model's company wins", "Company: Line Co", R"({"fields":{"company":"Model Co"}})",
       "company=Model Co"},
      {"stage kept when allowed", "", R"({"fields":{"stage":"样品阶段"}})", "stage=样品阶段"},
      {"empty stage stays empty", "", R"({"fields":{"stage":""}})", "stage="},
  };
  for (const Case& c : cases) {
    auto result = customerResultFromContent(c.text, c.content);
    ASSERT_TRUE(result.ok()) << c.name << ": " << result.error().message;
    const std::string check = c.check;
    // For "currency=RMB" this gives "currency", and the text after the sign, "RMB", is the
    // expected value. The member must be one that is serialised as a string.
    const std::string member = check.substr(0, check.find('='));
    const Json fields = toJson(*result)["fields"];
    EXPECT_EQ(fields[member].get<std::string>(), check.substr(check.find('=') + 1)) << c.name;
  }
}

// Null and an empty list are different results: the first means the answer held no list, the
// second that it held one with nothing usable in it.
TEST(CustomerExtractionTest, AbsentConcernsStayNullAndAnEmptyListStaysEmpty) {
  // The number 7 is not a list, so it is treated as absent instead of failing the whole answer.
  auto absent = customerResultFromContent("", R"({"fields":{"concerns":7}})");
  ASSERT_TRUE(absent.ok());
  EXPECT_TRUE(toJson(*absent)["fields"]["concerns"].is_null());
  // The only entry is blank and is dropped, but the list itself remains.
  auto empty = customerResultFromContent("", R"({"fields":{"concerns":[" "]}})");
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(encodeJson(toJson(*empty)["fields"]["concerns"]), "[]");
}

TEST(CustomerExtractionTest, ReportsAnswersThatCannotBeRead) {
  struct Case {
    const char* content;
    const char* errorPrefix;
  };
  // The capitalised keys matter. A text percentage under "dealProbability" is repaired in the
  // large case above, but under "DealProbability" it reaches the decoder unrepaired. The decoder
  // still matches the key without regard to case and reports the type error under the usual
  // spelling.
  const Case cases[] = {
      {"[]", "normalize DeepSeek customer data: expected a JSON object"},
      {R"({"fields":[]})", "DeepSeek returned invalid structured data: fields: expected an object"},
      {R"({"fields":{"Company":5}})",
       "DeepSeek returned invalid structured data: fields.company: expected a string"},
      {R"({"analysis":{"DealProbability":"80"}})",
       "DeepSeek returned invalid structured data: analysis.dealProbability: expected an integer"},
      {R"({"communication":"x"})",
       "DeepSeek returned invalid structured data: communication: expected an object"},
  };
  for (const Case& c : cases) {
    auto result = customerResultFromContent("", c.content);
    ASSERT_FALSE(result.ok()) << c.content;
    EXPECT_EQ(result.error().message.rfind(c.errorPrefix, 0), 0u) << result.error().message;
  }
}

// Names are reduced to lower-case letters and digits before edits are counted, so "ACME Trading
// LLC" and "acme-trading, llc" both become "acmetradingllc" with no edits between them. Up to two
// edits count as the same company.
TEST(LikelySameCompanyTest, ComparesLettersAndDigitsWithinTwoEdits) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // Chinese names leave nothing after the reduction, and an empty side never matches. In the last
  // row the literal is split after the escape, because the A and C that follow are hexadecimal
  // digits and would otherwise be read as part of it.
  const Case cases[] = {
      {"ACME Trading LLC", "acme-trading, llc", true},
      {"ACME Trading", "ACME Tradin", true},        // one deletion
      {"ACME Trading", "ACNE Tradinq", true},       // two substitutions
      {"ACME Trading", "ACXE Trxdinx", false},      // three substitutions
      {"ACME Trading", "ACME Trading Com", false},  // three letters longer
      {"ACME Trading", "ACME TradingXY", true},     // two letters longer
      {"abcdef", "bcdefa", true},                   // deletion at the start, insertion at the end
      {"北京贸易", "上海贸易", false},              // nothing left to compare
      {"", "ACME", false},
      {"\xE2\x84\xAA" "ACME", "kacme", true},       // KELVIN SIGN lower-cases to k
  };
  for (const Case& c : cases) {
    EXPECT_EQ(likelySameCompany(c.a, c.b), c.same) << c.a << " / " << c.b;
    // The same pair with the sides swapped: the answer must not depend on which name comes first,
    // even when the lengths differ.
    EXPECT_EQ(likelySameCompany(c.b, c.a), c.same) << c.b << " / " << c.a;
  }
}

// The names have 1,048,576 characters each. A full edit-distance table would need about a trillion
// cells, so a comparison of that kind would show as a test that does not finish in reasonable
// time; no time is measured here.
TEST(LikelySameCompanyTest, LongNamesAreComparedQuickly) {
  // A model may answer with a whole page as a company; the comparison stays linear.
  std::string a(1 << 20, 'a'), b = a;
  // Two substitutions far apart, which is exactly the limit, so the names still match. The third,
  // set below, takes the pair over it.
  b[1000] = 'b';
  b[500000] = 'c';
  EXPECT_TRUE(likelySameCompany(a, b));
  b[900000] = 'd';
  EXPECT_FALSE(likelySameCompany(a, b));
}

// Units are trimmed first; the square-metre spellings then become SQM in any letter case, and any
// other unit is returned as written.
TEST(TradeUnitTest, SquareMetreSpellingsBecomeSqm) {
  struct Case {
    const char* unit;
    const char* expected;
  };
  // "m3" guards against matching on the leading letter alone, and the empty unit must stay empty
  // instead of gaining a default.
  const Case cases[] = {{" m2 ", "SQM"}, {"M²", "SQM"}, {"SqM", "SQM"}, {"平方米", "SQM"},
                        {" pcs ", "pcs"}, {"m3", "m3"}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(tradeUnit(c.unit), c.expected) << c.unit;
}

}  // namespace
}  // namespace tb
