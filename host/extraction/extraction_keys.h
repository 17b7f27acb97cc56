/*
 * Lists the JSON member names of the extraction answers as compile-time arrays, grouped by the
 * object they belong to. Where the members of one object differ in type, each name is paired with
 * a ValueKind; the other groups hold names alone. Each array states its length, so adding or
 * removing a key means changing that number too: too many entries fail to compile, while too few
 * leave empty names at the end without an error.
 */
#pragma once
// The keys the AI extraction works with, in the order they are shown to the model, each
// with the kind of value it must hold. One table serves the prompts, the normalisers and
// the sanitisers, so the three can never disagree.
// Thread safety: constant tables.

#include <array>
#include <span>
#include <string_view>

namespace tb {

// integer is kept apart from number for values such as dealProbability, and concerns marks the one
// member that is neither text nor a number. string comes first, so it is also the kind of an entry
// left without a value.
enum class ValueKind { string, number, integer, concerns };

// The name is a view of a string literal, which lives as long as the program, so entries can be
// copied freely.
struct KeySpec {
  std::string_view name;
  ValueKind kind;
};

// bankDetails and contractClauses are plain text here like the rest, not nested objects.
inline constexpr std::array<std::string_view, 17> kDocumentStringKeys = {
    "documentNumber", "documentDate", "validUntil", "referenceNumber", "currency", "incoterm",
    "namedPlace", "paymentTerms", "deliveryTerms", "packaging", "originCountry", "destination",
    "transportMode", "vesselVoyage", "bankDetails", "notes", "contractClauses"};

// Charges stand apart from the text keys because they are amounts.
inline constexpr std::array<std::string_view, 3> kDocumentChargeKeys = {"freight", "insurance",
                                                                        "otherCharges"};

// These name the party objects, and kPartyKeys names the members within each of them, so a change
// there affects seller, buyer and consignee alike.
inline constexpr std::array<std::string_view, 3> kPartyRoleKeys = {"seller", "buyer",
                                                                   "consignee"};

inline constexpr std::array<std::string_view, 5> kPartyKeys = {"company", "address", "contact",
                                                               "email", "phone"};

// hsCode is a string although it consists of digits: as a number, 0901 would become 901. packages
// is a number rather than an integer, so the table itself does not demand a whole count.
inline constexpr std::array<KeySpec, 16> kItemKeys = {{
    {"sku", ValueKind::string},
    {"nameZh", ValueKind::string},
    {"nameEn", ValueKind::string},
    {"specification", ValueKind::string},
    {"hsCode", ValueKind::string},
    {"originCountry", ValueKind::string},
    {"quantity", ValueKind::number},
    {"unit", ValueKind::string},
    {"unitPrice", ValueKind::number},
    {"packages", ValueKind::number},
    {"packageType", ValueKind::string},
    {"lengthCm", ValueKind::number},
    {"widthCm", ValueKind::number},
    {"heightCm", ValueKind::number},
    {"netWeightKg", ValueKind::number},
    {"grossWeightKg", ValueKind::number},
}};

// Names ending in Cny are amounts and those ending in Rate are ratios; the array carries no kind
// to tell them apart.
inline constexpr std::array<std::string_view, 13> kMarginKeys = {
    "productCostCny",   "packagingCostCny", "domesticFreightCny", "exportCostCny",
    "internationalFreightCny", "insuranceCny", "bankFeeCny", "taxRebateCny",
    "platformRate",     "commissionRate",   "exchangeRate",       "safetyBufferRate",
    "targetMarginRate"};

// estimatedQuantity is text while estimatedPurchaseAmount is a number, so a quantity can keep its
// unit, as in "500 pcs". Both probabilities are integers.
inline constexpr std::array<KeySpec, 28> kCustomerFieldKeys = {{
    {"company", ValueKind::string},
    {"country", ValueKind::string},
    {"contactName", ValueKind::string},
    {"jobTitle", ValueKind::string},
    {"phone", ValueKind::string},
    {"email", ValueKind::string},
    {"whatsapp", ValueKind::string},
    {"wechat", ValueKind::string},
    {"alibabaAccount", ValueKind::string},
    {"website", ValueKind::string},
    {"address", ValueKind::string},
    {"source", ValueKind::string},
    {"notes", ValueKind::string},
    {"stage", ValueKind::string},
    {"dealProbability", ValueKind::integer},
    {"estimatedPurchaseAmount", ValueKind::number},
    {"currency", ValueKind::string},
    {"followUpPriority", ValueKind::string},
    {"expectedCloseWindow", ValueKind::string},
    {"repurchaseProbability", ValueKind::integer},
    {"nextFollowUpLabel", ValueKind::string},
    {"customerValue", ValueKind::string},
    {"riskLevel", ValueKind::string},
    {"coreProduct", ValueKind::string},
    {"estimatedQuantity", ValueKind::string},
    {"targetDelivery", ValueKind::string},
    {"tradeTerm", ValueKind::string},
    {"concerns", ValueKind::concerns},
}};

// title and summary occur here and in kAnalysisKeys, so a name identifies a member only together
// with its group.
inline constexpr std::array<std::string_view, 4> kCommunicationKeys = {"occurredAt", "channel",
                                                                       "title", "summary"};

// dealProbability has the same kind as in kCustomerFieldKeys; keep the two equal, or one name
// would follow two rules.
inline constexpr std::array<KeySpec, 3> kAnalysisKeys = {{
    {"title", ValueKind::string},
    {"summary", ValueKind::string},
    {"dealProbability", ValueKind::integer},
}};

// The members of one entry in the customer's concerns, the value that ValueKind::concerns stands
// for.
inline constexpr std::array<std::string_view, 2> kConcernKeys = {"label", "status"};

}  // namespace tb
