/*
 * Checks which fields each of the four kinds of save takes from its argument and which it keeps
 * from the stored customer. filledCustomer builds two records that differ under every key but id,
 * and kRules states for each key where the saved value must come from. The first test walks that
 * table through toJson, so one loop serves all four kinds. The other tests cover what the table
 * cannot: blank or absent values, and customers that are not stored yet, passed as std::nullopt.
 */
#include "customers/customer_saves.h"

#include <gtest/gtest.h>

#include <string>

namespace tb {
namespace {

// The merges receive the time as an argument, so updatedAt can be compared exactly.
constexpr const char* kNow = "2026-08-01T10:00:00.5Z";

// Every field set, each text prefixed with `tag`, numbers offset by `base`.
CustomerRecord filledCustomer(const std::string& tag, int base) {
  CustomerRecord c;
  c.id = "c-1";
  // The position in this array becomes part of the value: with tag "s", company is "s0", notes is
  // "s12" and stage is "s14". As no two texts are equal, a merge that mixes up two fields is
  // noticed.
  std::string* texts[] = {&c.company,
                          &c.country,
                          &c.contactName,
                          &c.jobTitle,
                          &c.phone,
                          &c.email,
                          &c.whatsapp,
                          &c.wechat,
                          &c.alibabaAccount,
                          &c.website,
                          &c.address,
                          &c.source,
                          &c.notes,
                          &c.pinnedAt,
                          &c.stage,
                          &c.currency,
                          &c.followUpPriority,
                          &c.expectedCloseWindow,
                          &c.lastContactLabel,
                          &c.nextFollowUpLabel,
                          &c.customerValue,
                          &c.riskLevel,
                          &c.coreProduct,
                          &c.estimatedQuantity,
                          &c.targetDelivery,
                          &c.tradeTerm,
                          &c.createdAt,
                          &c.updatedAt};
  int n = 0;
  for (std::string* text : texts) *text = tag + std::to_string(n++);
  // The offsets differ from field to field, and the bases 10 and 50 keep the two records apart:
  // dealProbability is 11 in one and 51 in the other.
  c.dealProbability = base + 1;
  c.estimatedPurchaseAmount = base + 2.5;
  c.orderCount = base + 3;
  c.cumulativeRevenue = base + 4.5;
  c.repurchaseProbability = base + 5;
  c.followUp = CustomerFollowUp{tag + "at", tag + "note", ""};
  // One entry a list is enough, since its first text carries the tag and so shows which record the
  // list came from.
  c.concerns = {{tag + "concern", "open"}};
  c.communications = {{tag + "chat", "", "", "", "", "", "", ""}};
  c.quotes = {{tag + "quote", "", "", "", 1, "", "", ""}};
  c.orders = {{tag + "order", "", "", 2, "", ""}};
  c.aiHistory = {{tag + "ai", "", "", "", 3}};
  return c;
}

// Where a saved value must come from: the argument, the stored record or the time of the save.
enum Source { arg, stored, now };

// One row a key, spelled as toJson writes it, with the expected source for each kind of save.
struct FieldRule {
  const char* key;
  Source contact, quote, workflow, ai;
};

// Which value each save keeps for an existing customer when the argument sets everything.
const FieldRule kRules[] = {
    {"id", stored, stored, stored, stored},
    {"company", arg, arg, stored, arg},
    {"country", arg, arg, stored, arg},
    {"contactName", arg, arg, stored, arg},
    {"jobTitle", arg, arg, stored, arg},
    {"phone", arg, arg, stored, arg},
    {"email", arg, arg, stored, arg},
    {"whatsapp", arg, arg, stored, arg},
    {"wechat", arg, arg, stored, arg},
    {"alibabaAccount", arg, arg, stored, arg},
    {"website", arg, arg, stored, arg},
    {"address", arg, arg, stored, arg},
    {"source", arg, arg, stored, arg},
    {"notes", arg, arg, arg, arg},
    {"pinnedAt", stored, stored, arg, stored},
    {"stage", stored, arg, arg, arg},
    {"dealProbability", stored, stored, stored, arg},
    {"repurchaseProbability", stored, stored, stored, arg},
    {"estimatedPurchaseAmount", stored, stored, arg, arg},
    {"currency", stored, stored, arg, arg},
    {"followUpPriority", stored, stored, arg, arg},
    {"lastContactLabel", stored, stored, arg, arg},
    {"nextFollowUpLabel", stored, stored, arg, arg},
    {"expectedCloseWindow", stored, stored, stored, arg},
    {"coreProduct", stored, stored, stored, arg},
    {"estimatedQuantity", stored, stored, stored, arg},
    {"targetDelivery", stored, stored, stored, arg},
    {"tradeTerm", stored, stored, stored, arg},
    {"customerValue", stored, stored, arg, arg},
    {"riskLevel", stored, stored, arg, arg},
    {"orderCount", stored, stored, arg, stored},
    {"cumulativeRevenue", stored, stored, arg, stored},
    {"followUp", stored, stored, arg, arg},
    {"concerns", stored, stored, stored, arg},
    {"aiHistory", stored, stored, stored, arg},
    {"communications", stored, stored, arg, arg},
    {"quotes", stored, arg, stored, stored},
    {"orders", stored, stored, stored, stored},
    {"createdAt", stored, stored, stored, stored},
    {"updatedAt", now, now, now, now},
};

TEST(CustomerSavesTest, EachKindTakesExactlyItsOwnFieldsFromTheArgument) {
  const CustomerRecord storedRecord = filledCustomer("s", 10);
  const CustomerRecord argRecord = filledCustomer("a", 50);
  const Json storedJson = toJson(storedRecord);
  const Json argJson = toJson(argRecord);
  struct Kind {
    const char* name;
    // A pointer to member picks the column of FieldRule that belongs to this kind. A new kind of
    // save needs a column in the table and an entry in kinds.
    Source FieldRule::*column;
    CustomerRecord saved;
  };
  const Kind kinds[] = {
      {"contact", &FieldRule::contact, mergeContactSave(storedRecord, argRecord, kNow)},
      {"quote", &FieldRule::quote, mergeQuoteSave(storedRecord, argRecord, kNow)},
      {"workflow", &FieldRule::workflow, mergeWorkflowSave(storedRecord, argRecord, kNow)},
      {"ai", &FieldRule::ai, mergeAISave(storedRecord, argRecord, kNow)},
  };
  for (const Kind& kind : kinds) {
    const Json saved = toJson(kind.saved);
    // Stops when toJson writes a key that has no row yet, so a new field cannot be added without
    // deciding what each save does with it.
    ASSERT_EQ(saved.size(), std::size(kRules)) << "every key has a rule";
    for (const FieldRule& rule : kRules) {
      const Source source = rule.*(kind.column);
      const Json expected = source == arg      ? argJson[rule.key]
                            : source == stored ? storedJson[rule.key]
                                               : Json(kNow);
      EXPECT_EQ(saved[rule.key], expected) << kind.name << " " << rule.key;
    }
  }
}

// The kinds treat blanks differently. The AI save keeps the stored value for those checked here,
// the workflow save does so only for some fields, and the quote save takes its blank stage as it
// is.
TEST(CustomerSavesTest, BlankOrAbsentValuesKeepTheStoredOnes) {
  const CustomerRecord storedRecord = filledCustomer("s", 10);
  CustomerRecord blank;  // every text empty, every optional value and list absent
  // Three sorts of white space, the ideographic space among them, each of which must count as
  // blank where blanks are skipped.
  blank.stage = "  ";
  blank.company = "\u3000";
  blank.customerValue = "\t";

  CustomerRecord ai = mergeAISave(storedRecord, blank, kNow);
  EXPECT_EQ(ai.stage, storedRecord.stage);
  EXPECT_EQ(ai.company, storedRecord.company);
  EXPECT_EQ(ai.dealProbability, storedRecord.dealProbability);
  // "snote" is the note that filledCustomer gave the stored record, so the absent follow-up did
  // not erase it.
  EXPECT_EQ(ai.followUp->note, "snote");
  EXPECT_EQ(toJson(ai)["concerns"], toJson(storedRecord)["concerns"]);

  CustomerRecord workflow = mergeWorkflowSave(storedRecord, blank, kNow);
  EXPECT_EQ(workflow.stage, storedRecord.stage);
  EXPECT_EQ(workflow.customerValue, storedRecord.customerValue);
  EXPECT_EQ(workflow.riskLevel, storedRecord.riskLevel);
  EXPECT_EQ(toJson(workflow)["communications"], toJson(storedRecord)["communications"]);
  // Taken even when empty: null clears the amount and the follow-up.
  EXPECT_FALSE(workflow.estimatedPurchaseAmount.has_value());
  EXPECT_FALSE(workflow.followUp.has_value());
  // The workflow save takes notes without a check for blanks, so an empty text erases the stored
  // "s12".
  EXPECT_EQ(workflow.notes, "");

  // A list that is present but empty is not the same as an absent one: it replaces the stored
  // communications with [].
  blank.communications.emplace();
  EXPECT_EQ(toJson(mergeWorkflowSave(storedRecord, blank, kNow))["communications"], Json::array());

  CustomerRecord quote = mergeQuoteSave(storedRecord, blank, kNow);
  // The two spaces overwrite the stored "s14". The absent quotes become an empty list here, where
  // the workflow save kept the stored communications.
  EXPECT_EQ(quote.stage, "  ");
  EXPECT_EQ(toJson(quote)["quotes"], Json::array());
}

TEST(CustomerSavesTest, NewCustomersStartFromTheDefaults) {
  // This local variable hides the enumerator arg for the rest of the test.
  CustomerRecord arg;
  arg.id = "new-1";
  arg.company = "X";
  arg.stage = "价格谈判";
  CustomerRecord contact = mergeContactSave(std::nullopt, arg, kNow);
  // For a new customer the contact save does not take the stage from the argument: "价格谈判" gives
  // way to the default.
  EXPECT_EQ(contact.stage, "待分析");
  EXPECT_EQ(contact.createdAt, kNow);
  EXPECT_EQ(contact.updatedAt, kNow);
  EXPECT_EQ(encodeJson(toJson(contact)["aiHistory"]), "[]");

  // An AI record is taken as given; only empty labels get defaults ("  " is a value).
  arg.company = "";
  arg.riskLevel = "  ";
  arg.createdAt = "2026-01-01T00:00:00Z";
  arg.quotes = {{"q", "", "", "", 1, "", "", ""}};
  CustomerRecord ai = mergeAISave(std::nullopt, arg, kNow);
  EXPECT_EQ(ai.stage, "价格谈判");
  EXPECT_EQ(ai.riskLevel, "  ");
  EXPECT_EQ(ai.customerValue, "待分析");
  EXPECT_EQ(ai.followUpPriority, "待安排");
  // A creation time that is given is kept, while updatedAt is the time of the save regardless.
  EXPECT_EQ(ai.createdAt, "2026-01-01T00:00:00Z");
  EXPECT_EQ(ai.updatedAt, kNow);
  // The quotes of the argument are kept because there is no stored record. For an existing
  // customer the same save keeps the stored quotes, as kRules says.
  EXPECT_EQ(ai.quotes->size(), 1u);
  EXPECT_EQ(encodeJson(toJson(ai)["concerns"]), "[]");
  // With an empty createdAt the time of the save is filled in.
  arg.createdAt = "";
  EXPECT_EQ(mergeAISave(std::nullopt, arg, kNow).createdAt, kNow);
}

}  // namespace
}  // namespace tb
