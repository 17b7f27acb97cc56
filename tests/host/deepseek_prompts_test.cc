/*
 * Pins the system prompts for documents and customers character by character. A document prompt is
 * a fixed opening, the tool name, a body common to the tools and one instruction for that tool; a
 * customer prompt is a fixed opening, the mode and a common rest. The tests put these parts
 * together and compare them with what documentSystemPrompt and customerSystemPrompt return. The
 * parts are constants, so the tests do not depend on each other's order. A change of wording in
 * the program has to be repeated here, or the comparison fails.
 */
#include "extraction/deepseek_prompts.h"

#include <gtest/gtest.h>

#include <string>

namespace tb {
namespace {

// The expected prompts are written out in full here, independently of how the program
// assembles them.
const std::string kDocumentBody =
    ".\n"
    "\n"
    "Canonical nested objects:\n"
    "- Party: {\"company\":\"\",\"address\":\"\",\"contact\":\"\",\"email\":\"\",\"phone\":\"\"}\n"
    "- Item: {\"sku\":\"\",\"nameZh\":\"\",\"nameEn\":\"\",\"specification\":\"\",\"hsCode\":\"\","
    "\"originCountry\":\"\",\"quantity\":0,\"unit\":\"\",\"unitPrice\":0,\"packages\":0,"
    "\"packageType\":\"\",\"lengthCm\":0,\"widthCm\":0,\"heightCm\":0,\"netWeightKg\":0,"
    "\"grossWeightKg\":0}\n"
    "Allowed fields: documentNumber, documentDate, validUntil, referenceNumber, currency, seller, "
    "buyer, consignee, items, incoterm, namedPlace, paymentTerms, deliveryTerms, packaging, "
    "originCountry, destination, transportMode, vesselVoyage, bankDetails, notes, contractClauses, "
    "freight, insurance, otherCharges and margin.\n"
    "\n"
    "Extraction rules:\n"
    "1. Copy every explicitly stated company, contact, phone, email, document number, PO/reference "
    "number, SKU/model, product, quantity, unit price, currency, trade term, place, payment, "
    "delivery, packing and shipping fact. Never skip a value merely because the input is informal "
    "or bilingual.\n"
    "2. Put quote/invoice/contract/packing-list numbers in documentNumber. RFQ always means the "
    "buyer's request-for-quotation reference and MUST go in referenceNumber, never documentNumber. "
    "Customer PO and text explicitly labelled reference also go in referenceNumber.\n"
    "3. Treat model, model no., item code and SKU as sku. Create one items entry per product line. "
    "A currency attached to any unit price also sets the top-level currency.\n"
    "4. \"Ship to\" and \"consignee\" identify consignee. \"Buyer\", \"customer\", \"bill to\" and "
    "an unqualified customer company identify buyer.\n"
    "5. Keep JSON numbers numeric, without currency symbols, commas, percent signs or units. "
    "Percentage 3% becomes 3, not 0.03.\n"
    "6. Preserve explicitly written dates. Never invent a missing year or replace a date with a "
    "different year.\n"
    "7. Normalize square-meter units 平方米/m2/m²/sqm to the canonical item unit SQM.\n"
    "8. Do not invent facts. Omit only facts absent from the input. Explain genuine ambiguity in "
    "warnings.\n"
    "\n"
    "Tool-specific output:\n";

// Joins the parts without adding any separator, so each part must bring its own. The body starts
// with a full stop and a line break, which closes the sentence "Target tool: quotation.", and it
// ends with a line break after "Tool-specific output:", which puts the instruction on a line of
// its own. A blank or line break lost at one of these joins changes the prompt of every tool.
std::string expectedDocumentPrompt(const std::string& tool, const std::string& instruction) {
  // The neighbouring literals are merged into one before the first + is applied, and that + then
  // has a std::string on its right. Putting a + between two of the literals would not compile.
  return "You are a precise international-trade data extraction engine. Read every line of the "
         "user's chats, emails, inquiries, order notes, OCR text or product lists.\n"
         "Return exactly one JSON object: {\"fields\":{...},\"warnings\":[]}.\n"
         "Target tool: " +
         tool + kDocumentBody + instruction;
}

// Whole texts are compared, so a missing blank, a swapped rule or a changed line break fails just
// like a changed word. Names outside the table are not tried here; the client test covers their
// refusal.
TEST(DeepSeekPromptsTest, DocumentPromptOfEveryToolIsExact) {
  struct Case {
    // Used twice: as the argument that selects the prompt and as the name printed inside it. The
    // spelling must therefore be the exact tool name, hyphen included.
    std::string tool;
    // The last part of the prompt. It ends without a line break, so one added at the end by the
    // program would fail the comparison.
    std::string instruction;
  };
  // The margin-guard row differs in kind from the others. They name what to look for among fields
  // the common body already describes, while this one spells out a JSON shape, because its values
  // sit one level deeper, under fields.margin, and the body allows margin without listing its
  // members. The body's number rule holds for these members too: a commission of 3% is to be
  // returned as commissionRate 3, not 0.03.
  const Case cases[] = {
      {"quotation",
       "For quotation, prioritize quotation number, inquiry/PO reference, seller/buyer, every "
       "product line, SKU, quantity, unit price, currency, validity, payment, delivery and "
       "incoterm."},
      {"proforma-invoice",
       "For proforma-invoice, prioritize PI number, customer PO/reference, seller/buyer, all "
       "product lines, quantity, unit price, currency, payment, delivery and incoterm. If "
       "beneficiary, bank name, SWIFT/BIC or account number appears, copy the complete "
       "bank-information text into bankDetails."},
      {"sales-contract",
       "For sales-contract, prioritize contract number, customer PO/reference, seller/buyer, all "
       "product lines, SKU, quantity, unit price, currency, payment, delivery, incoterm and "
       "contract clauses."},
      {"commercial-invoice",
       "For commercial-invoice, prioritize document/reference numbers, buyer and consignee, items "
       "with SKU/HS code/quantity/unit price, currency, origin, incoterm, destination and "
       "transport. Keep partial-shipment quantities and package counts."},
      {"packing-list",
       "For packing-list, prioritize buyer/consignee plus items[]. Each item must retain "
       "model/SKU, total quantity, carton/package count, package type, carton "
       "lengthCm/widthCm/heightCm and net/gross weight. Do not drop SKU because dimensions or "
       "weights are pending."},
      {"margin-guard",
       "For margin-guard, all cost and rate values MUST be nested exactly under fields.margin:\n"
       "{\"fields\":{\"margin\":{\"productCostCny\":0,\"packagingCostCny\":0,"
       "\"domesticFreightCny\":0,\"exportCostCny\":0,\"internationalFreightCny\":0,"
       "\"insuranceCny\":0,\"bankFeeCny\":0,\"taxRebateCny\":0,\"platformRate\":0,"
       "\"commissionRate\":0,\"exchangeRate\":0,\"safetyBufferRate\":0,\"targetMarginRate\":0}},"
       "\"warnings\":[]}\n"
       "Map factory/purchase/product cost to productCostCny, packing/carton/case cost to "
       "packagingCostCny, local/inland freight to domesticFreightCny, customs/export charges to "
       "exportCostCny, ocean/air/overseas freight to internationalFreightCny, rebate to "
       "taxRebateCny, FX/settlement rate to exchangeRate and desired profit to targetMarginRate."},
  };
  for (const Case& c : cases) {
    // The prompts run to many lines and share most of them, so the trace names the tool whose
    // comparison failed.
    SCOPED_TRACE(c.tool);
    EXPECT_EQ(documentSystemPrompt(c.tool), expectedDocumentPrompt(c.tool, c.instruction));
  }
}

// Follows directly after the mode name, which is why it begins with a full stop. Rule 10 describes
// both modes, so this text is the same for either and only the name before it differs. The Chinese
// stage, priority and risk words are values the model is told to return, so changing one changes
// the data that comes back and not just the wording. The shape shows null for probabilities and
// for the amount, which tells "not known" apart from a real 0. The file must stay UTF-8, or these
// characters no longer match.
const std::string kCustomerRest =
    ".\n"
    "Return exactly one JSON object with this shape:\n"
    "{\"fields\":{\"company\":\"\",\"country\":\"\",\"contactName\":\"\",\"jobTitle\":\"\","
    "\"phone\":\"\",\"email\":\"\",\"whatsapp\":\"\",\"wechat\":\"\",\"alibabaAccount\":\"\","
    "\"website\":\"\",\"address\":\"\",\"source\":\"\",\"notes\":\"\",\"stage\":\"\","
    "\"dealProbability\":null,\"estimatedPurchaseAmount\":null,\"currency\":\"\","
    "\"followUpPriority\":\"\",\"expectedCloseWindow\":\"\",\"repurchaseProbability\":null,"
    "\"nextFollowUpLabel\":\"\",\"customerValue\":\"\",\"riskLevel\":\"\",\"coreProduct\":\"\","
    "\"estimatedQuantity\":\"\",\"targetDelivery\":\"\",\"tradeTerm\":\"\","
    "\"concerns\":[{\"label\":\"\",\"status\":\"\"}]},"
    "\"communication\":{\"occurredAt\":\"\",\"channel\":\"\",\"title\":\"\",\"summary\":\"\"},"
    "\"analysis\":{\"title\":\"\",\"summary\":\"\",\"dealProbability\":null},\"warnings\":[]}.\n"
    "\n"
    "Rules:\n"
    "1. Extract every explicitly stated identity, company, country, role, phone, email, WhatsApp, "
    "WeChat, Alibaba account, website, address, channel/source, product, quantity, amount, "
    "currency, delivery and trade term. Do not lose data because the text is informal, bilingual "
    "or messy.\n"
    "2. You may calculate estimatedPurchaseAmount only when explicit quantity and unit price make "
    "the total unambiguous. Keep estimatedQuantity as a string containing the stated quantity.\n"
    "3. Normalize square-meter units 平方米/m2/m²/sqm to SQM in estimatedQuantity.\n"
    "4. concerns MUST always be a JSON array of objects. Each object has a short evidence-based "
    "label such as price, delivery, carton, certification or hinge, plus a concise status. Never "
    "return concerns as a string.\n"
    "5. Stage must be one of 待分析, 需求确认, 已报价, 样品阶段, 价格谈判, 待付款, 已成交. A "
    "passed/approved sample followed by a PI or deposit request is 待付款. A promised or scheduled "
    "deposit is 待付款. Active price objection is 价格谈判.\n"
    "6. Follow-up priority must be one of 待安排, 正常跟进, 今日处理, 立即推进, 已逾期. A promised "
    "payment, request for PI, near decision deadline, supplier-switch warning or urgent delivery "
    "risk is 今日处理 or 立即推进.\n"
    "7. Risk level must be one of 待分析, 低, 中, 高. Customer value should be A 级, B 级 or C 级 "
    "when evidence supports it. Probabilities are integers from 0 to 100. When the text contains "
    "an active purchase, quotation, sample, price, payment or delivery discussion, dealProbability "
    "MUST be an evidence-based integer from 1 to 100 in both fields and analysis. Use null only "
    "when there is no meaningful buying signal.\n"
    "8. expectedCloseWindow records explicit decision/payment timing such as tomorrow, within 7 "
    "days or two weeks. targetDelivery records the customer's required delivery/shipment date or "
    "lead time.\n"
    "9. Preserve explicitly written dates and timing phrases exactly enough to retain their "
    "meaning. Never invent a missing year or replace a date with a different year.\n"
    "10. In communication mode, output all fields that this latest communication can update, plus "
    "a useful communication summary and refreshed analysis. In new mode, build the fullest "
    "possible initial customer record.\n"
    "11. Do not invent missing contact details or commercial facts. Analytical fields may be "
    "inferred only from evidence and should explain the reasoning in analysis.summary. Omit "
    "unknown factual values and put genuine ambiguity in warnings.\n"
    "12. All human-readable narrative and analytical text MUST use clear Simplified Chinese, "
    "including notes, concern labels and statuses, communication title and summary, analysis "
    "title and summary, and warnings. Preserve company names, personal names, product model "
    "numbers, contact details, currencies, trade terms and quoted source phrases when translating "
    "them would reduce accuracy.";

// Both modes are checked against the same rest, so a sentence that the program added for one mode
// only would fail here. The mode name is the single part that may vary.
TEST(DeepSeekPromptsTest, CustomerPromptOfBothModesIsExact) {
  // The list holds plain character pointers. Declaring the variable as std::string converts each
  // one, which the + below needs, since a literal and a pointer cannot be added.
  for (const std::string mode : {"new", "communication"}) {
    SCOPED_TRACE(mode);
    // The expected text is built from the mode under test, so a function that ignored its argument
    // would pass for one mode at most.
    EXPECT_EQ(customerSystemPrompt(mode),
              "You are a precise international-trade customer extraction and sales-analysis "
              "engine. Read every line of chats, WhatsApp messages, Alibaba inquiries, emails and "
              "order text. The operation mode is " +
                  mode + kCustomerRest);
  }
}

}  // namespace
}  // namespace tb
