/*
 * Checks that a brand manifest, a JSON object wrapped in Base64, is either turned into a
 * BrandConfig or refused with a fixed message. acmeJson and acmeBrand hold the same valid tenant
 * in two forms, so a case can spoil one property and leave the rest good. The load tests go
 * through loadBrandConfig and meet its stages in turn: the manifest text, the Base64, the JSON,
 * the required fields and the value rules. The validation tests skip the first four and call
 * validateBrandConfig on a changed brand. Messages are mostly compared whole, so rewording one in
 * the loader or the validator fails tests here.
 */
#include "config/brand.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/base64.h"

namespace tb {
namespace {

// A valid tenant manifest, as JSON text.
Json acmeJson() {
  // Must stay equal, field by field, to acmeBrand: AcceptedManifests encodes this object and
  // compares what is loaded with that struct. A value changed here alone makes the cases built
  // from it fail.
  return Json{{"tenantCode", "acme"},          {"nameZh", "阿克米盒子"},
              {"nameEn", "ACME BOX"},          {"shortMark", "AC"},
              {"logoUrl", "/brand-assets/acme-logo.png"}, {"themeId", "bright-blue"},
              {"showCooperation", false},      {"updateChannel", "stable"}};
}

// The baseline that passes validateBrandConfig, as the "valid" case confirms. It is returned by
// value, so a test can change its own brand without touching another's.
BrandConfig acmeBrand() {
  BrandConfig brand;
  brand.tenantCode = "acme";
  brand.nameZh = "阿克米盒子";
  brand.nameEn = "ACME BOX";
  brand.shortMark = "AC";
  brand.logoUrl = "/brand-assets/acme-logo.png";
  brand.themeId = "bright-blue";
  brand.showCooperation = false;
  brand.updateChannel = "stable";
  return brand;
}

// Encodes the bytes as they are, so the caller's length decides the padding: one byte over a
// multiple of 3 ends in "==", two bytes over end in "=", and an exact multiple has none.
std::string manifestOf(std::string_view jsonText) { return encodeBase64(jsonText); }

// Takes the text by value and shortens that copy. The test for empty comes first because back() on
// an empty string is undefined.
std::string unpadded(std::string text) {
  while (!text.empty() && text.back() == '=') text.pop_back();
  return text;
}

// Compares encoded JSON rather than structs, so one expectation covers the whole brand and a
// failure prints both texts. A failed ASSERT returns from this helper only, before value() is read
// from a refused result; the caller's loop still goes on to its next case.
void expectLoaded(std::string_view manifest, const BrandConfig& expected, const char* name) {
  auto loaded = loadBrandConfig(manifest);
  ASSERT_TRUE(loaded.ok()) << name << ": " << loaded.error().message;
  EXPECT_EQ(encodeJson(toJson(loaded.value())), encodeJson(toJson(expected))) << name;
}

// The whole message must match, not just the fact of a refusal, so a manifest turned down at the
// wrong stage fails too. The ASSERT keeps error() from being read when loading succeeded.
void expectRefused(std::string_view manifest, std::string_view message, const char* name) {
  auto loaded = loadBrandConfig(manifest);
  ASSERT_FALSE(loaded.ok()) << name;
  EXPECT_EQ(loaded.error().message, message) << name;
}

// Compares text, so the order of the keys is fixed as well as their values: moving a key in toJson
// fails here although the JSON would mean the same.
TEST(Brand, DefaultBrandAndKeyOrder) {
  EXPECT_EQ(encodeJson(toJson(defaultBrand())),
            R"({"tenantCode":"tarnwick","nameZh":"塔文盒子","nameEn":"TARNWICK BOX","shortMark":"TB",)"
            R"("logoUrl":"","themeId":"graphite-green","showCooperation":true,"updateChannel":"stable"})");
  EXPECT_EQ(defaultBrand().tenantCode, kDefaultTenantCode);
}

// An empty manifest takes a path of its own. The default brand it yields does not pass
// validateBrandConfig, as the second expectation shows, so applying the value rules on this path
// as well would turn the empty manifest into an error.
TEST(LoadBrandConfig, EmptyManifestIsTheDefaultBrandWithoutValidation) {
  expectLoaded("", defaultBrand(), "empty");
  EXPECT_FALSE(validateBrandConfig(defaultBrand()).ok());  // empty logo, platform tenant
}

TEST(LoadBrandConfig, AcceptedManifests) {
  const std::string json = encodeJson(acmeJson());
  // White space after the object changes the length, so both Base64 forms can be made.
  auto spacedTo = [&json](std::size_t remainder) {
    // Adds two spaces at most. A text of 3n+1 bytes gets none for remainder 1, one for remainder 2
    // and two for remainder 0. JSON allows white space after the object, so the loaded brand stays
    // the same.
    std::string text = json;
    while (text.size() % 3 != remainder) text += ' ';
    return text;
  };
  const std::string needsPadding = manifestOf(spacedTo(1));
  // Guards the table below: without "==" at the end, the padded and unpadded cases would hold the
  // same text and one form would go untested.
  ASSERT_TRUE(needsPadding.ends_with("=="));
  // Expected result of the duplicate case, where tenantCode "first" is followed by TenantCode
  // "acme-2". Both spellings name one field, and the value read last is kept.
  BrandConfig renamed = acmeBrand();
  renamed.tenantCode = "acme-2";
  // Eight characters, but 24 bytes in UTF-8. A limit of 8 counted in bytes would refuse this mark.
  BrandConfig cjkMark = acmeBrand();
  cjkMark.shortMark = "阿克米盒子贸易通";
  struct Case {
    const char* name;
    std::string manifest;
    BrandConfig expected;
  };
  const Case cases[] = {
      {"padded", needsPadding, acmeBrand()},
      {"unpadded", unpadded(needsPadding), acmeBrand()},
      {"one padding character", manifestOf(spacedTo(2)), acmeBrand()},
      {"one padding character dropped", unpadded(manifestOf(spacedTo(2))), acmeBrand()},
      {"no padding needed", manifestOf(spacedTo(0)), acmeBrand()},
      {"white space around the object", manifestOf("\n\t " + json + " \r\n"), acmeBrand()},
      {"keys in any letter case",
       manifestOf(R"({"TENANTCODE":"acme","namezh":"阿克米盒子","NameEn":"ACME BOX","shortmark":"AC",)"
                  R"("LogoURL":"/brand-assets/acme-logo.png","THEMEID":"bright-blue",)"
                  R"("ShowCooperation":false,"updatechannel":"stable"})"),
       acmeBrand()},
      {"later duplicate wins, whatever its case",
       manifestOf(R"({"tenantCode":"first","TenantCode":"acme-2","nameZh":"阿克米盒子",)"
                  R"("nameEn":"ACME BOX","shortMark":"AC","logoUrl":"/brand-assets/acme-logo.png",)"
                  R"("themeId":"bright-blue","showCooperation":false,"updateChannel":"stable"})"),
       renamed},
      {"eight CJK characters", [] {
         // The lambda is called on the spot, so the changed copy of the JSON exists only for this
         // table entry.
         Json j = acmeJson();
         j["shortMark"] = "阿克米盒子贸易通";
         return manifestOf(encodeJson(j));
       }(),
       cjkMark},
  };
  for (const auto& c : cases) expectLoaded(c.manifest, c.expected, c.name);
}

TEST(LoadBrandConfig, RefusedManifestTexts) {
  const std::string json = encodeJson(acmeJson());
  // A manifest that loads as it stands. The white space cases add a single character to it, at
  // either end or after the first 8 characters, so that character is the only cause of the
  // refusal.
  const std::string good = manifestOf(json);
  // Left open on purpose, with no showCooperation and no closing brace. A case appends the rest,
  // for example ,"showCooperation":null}, and since the seven fields here are good, the appended
  // part decides the result.
  const std::string withFields = R"({"tenantCode":"acme","nameZh":"阿克米盒子","nameEn":"ACME BOX",)"
                                 R"("shortMark":"AC","logoUrl":"/brand-assets/acme-logo.png",)"
                                 R"("themeId":"bright-blue","updateChannel":"stable")";
  struct Case {
    const char* name;
    std::string manifest;
    std::string message;
  };
  // The order in which faults are found is part of what is expected. White space is refused before
  // decoding, with its own message; other bad characters are reported by their position counted
  // from 0, so "abc$" fails at byte 3. The unknown key zz stops the parse before the wrong type of
  // showCooperation is reached. A null counts as absent, even after an earlier true, and a null
  // document is treated like {}. Missing fields are reported one at a time, starting with
  // tenantCode wherever the others stand in the text.
  const Case cases[] = {
      {"trailing line break", good + "\n", "brand manifest must be compact base64"},
      {"leading space", " " + good, "brand manifest must be compact base64"},
      {"tab inside", good.substr(0, 8) + "\t" + good.substr(8), "brand manifest must be compact base64"},
      {"space inside", good.substr(0, 8) + " " + good.substr(8), "brand manifest must be compact base64"},
      {"no-break space at the end", good + "\u00a0", "brand manifest must be compact base64"},
      {"not base64", "abc$", "decode brand manifest: illegal base64 data at input byte 3"},
      {"url alphabet", "ab-_", "decode brand manifest: illegal base64 data at input byte 2"},
      {"extra key", manifestOf(withFields + R"(,"showCooperation":true,"tenantName":"x"})"),
       "parse brand manifest: unknown field \"tenantName\""},
      {"unknown key reported before a later type error",
       manifestOf(R"({"zz":1,"showCooperation":"yes"})"), "parse brand manifest: unknown field \"zz\""},
      {"string for the flag", manifestOf(withFields + R"(,"showCooperation":"true"})"),
       "parse brand manifest: cannot decode string into field showCooperation of type bool"},
      {"number for a text", manifestOf(R"({"nameZh":5})"),
       "parse brand manifest: cannot decode number into field nameZh of type string"},
      {"array instead of an object", manifestOf("[1,2]"),
       "parse brand manifest: cannot decode array into the brand manifest object"},
      {"string instead of an object", manifestOf(R"("acme")"),
       "parse brand manifest: cannot decode string into the brand manifest object"},
      {"two objects back to back", manifestOf(json + json), "parse brand manifest: trailing JSON value"},
      {"null showCooperation", manifestOf(withFields + R"(,"showCooperation":null})"),
       "brand manifest missing required field showCooperation"},
      {"later null clears an earlier value",
       manifestOf(withFields + R"(,"showCooperation":true,"SHOWCOOPERATION":null})"),
       "brand manifest missing required field showCooperation"},
      {"missing reported in declared order", manifestOf(R"({"updateChannel":"stable","nameEn":"A"})"),
       "brand manifest missing required field tenantCode"},
      {"empty object", manifestOf("{}"), "brand manifest missing required field tenantCode"},
      {"null document", manifestOf("null"), "brand manifest missing required field tenantCode"},
      {"missing nameZh", manifestOf(R"({"tenantCode":"acme"})"),
       "brand manifest missing required field nameZh"},
      {"decoded but invalid", [] {
         // Decodes and parses with no field missing, so the refusal comes from the value rules.
         // Their message arrives without a "decode" or "parse" prefix.
         Json j = acmeJson();
         j["tenantCode"] = "Acme";
         return manifestOf(encodeJson(j));
       }(),
       "invalid brand tenant code"},
  };
  for (const auto& c : cases) expectRefused(c.manifest, c.message, c.name);
}

// Only the start of the message is fixed here. What follows is the parser's own account of the
// fault, whose wording may change but which must be there.
TEST(LoadBrandConfig, MalformedJson) {
  const std::string json = encodeJson(acmeJson());
  struct Case {
    const char* name;
    std::string decoded;
    std::string prefix;
  };
  // Text after a complete object has a prefix of its own when it is not JSON, as with " x"; a
  // second complete object gives "trailing JSON value" in the test above. Dropping the last byte
  // removes the closing brace.
  const Case cases[] = {
      {"garbage after the object", json + " x", "parse brand manifest trailing data: "},
      {"cut off", json.substr(0, json.size() - 1), "parse brand manifest: "},
      {"not JSON", "tenantCode=acme", "parse brand manifest: "},
  };
  for (const auto& c : cases) {
    auto loaded = loadBrandConfig(manifestOf(c.decoded));
    ASSERT_FALSE(loaded.ok()) << c.name;
    const std::string& message = loaded.error().message;
    EXPECT_TRUE(message.starts_with(c.prefix)) << c.name << ": " << message;
    // Strictly longer than the prefix, so a message that ends right after the colon fails.
    EXPECT_GT(message.size(), c.prefix.size()) << c.name << ": the cause is missing";
  }
}

TEST(ValidateBrandConfig, FirstFailingCheckDecides) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing. One with a capture
    // would not convert to it.
    void (*change)(BrandConfig&);
    // No value means that the changed brand must still pass.
    std::optional<std::string> message;
  };
  // Limits are tested on both sides: a tenant code of 63 characters passes and 64 fails, a channel
  // of 64 passes and 65 fails, a shortMark of 8 passes and 9 fails. The pairs must move together
  // if a limit changes.
  const Case cases[] = {
      {"valid", [](BrandConfig&) {}, std::nullopt},
      {"capital in tenant code", [](BrandConfig& b) { b.tenantCode = "Acme"; }, "invalid brand tenant code"},
      {"empty tenant code", [](BrandConfig& b) { b.tenantCode = ""; }, "invalid brand tenant code"},
      {"tenant code starts with dash", [](BrandConfig& b) { b.tenantCode = "-acme"; },
       "invalid brand tenant code"},
      {"63-character tenant code", [](BrandConfig& b) { b.tenantCode = std::string(63, 'a'); }, std::nullopt},
      {"64-character tenant code", [](BrandConfig& b) { b.tenantCode = std::string(64, 'a'); },
       "invalid brand tenant code"},
      {"dot in tenant code", [](BrandConfig& b) { b.tenantCode = "a.b"; }, "invalid brand tenant code"},
      {"platform tenant", [](BrandConfig& b) { b.tenantCode = "tarnwick"; },
       "brand tenant code collides with platform"},
      {"tenant check before names",
       [](BrandConfig& b) {
         // Two fields are bad here, and the collision must be reported before the empty nameEn.
         b.tenantCode = "tarnwick";
         b.nameEn = "";
       },
       "brand tenant code collides with platform"},
      {"empty nameZh", [](BrandConfig& b) { b.nameZh = ""; }, "invalid brand nameZh"},
      {"leading space nameEn", [](BrandConfig& b) { b.nameEn = " ACME"; }, "invalid brand nameEn"},
      {"ideographic space after nameZh", [](BrandConfig& b) { b.nameZh = "阿克米\u3000"; },
       "invalid brand nameZh"},
      {"trailing line break shortMark", [](BrandConfig& b) { b.shortMark = "AC\n"; },
       "invalid brand shortMark"},
      {"inner space is fine", [](BrandConfig& b) { b.nameEn = "ACME  BOX"; }, std::nullopt},
      {"9-character shortMark", [](BrandConfig& b) { b.shortMark = "ABCDEFGHI"; },
       "brand display text is too long"},
      {"8 CJK characters shortMark", [](BrandConfig& b) { b.shortMark = "阿克米盒子贸易通"; }, std::nullopt},
      {"9 CJK characters shortMark", [](BrandConfig& b) { b.shortMark = "阿克米盒子贸易通达"; },
       "brand display text is too long"},
      {"80-character nameZh", [](BrandConfig& b) {
         // Cleared first because the baseline name already has five characters, and adding 80
         // would give 85. The result is 240 bytes long and passes, so the limit of 80 counts
         // characters.
         b.nameZh.clear();
         for (int i = 0; i < 80; ++i) b.nameZh += "盒";
       }, std::nullopt},
      {"81-character nameEn", [](BrandConfig& b) { b.nameEn = std::string(81, 'A'); },
       "brand display text is too long"},
      {"length before logo",
       [](BrandConfig& b) {
         // Again two faults at once: the long mark must be reported before the empty logo path.
         b.shortMark = "ABCDEFGHI";
         b.logoUrl = "";
       },
       "brand display text is too long"},
      {"svg logo", [](BrandConfig& b) { b.logoUrl = "/brand-assets/logo.svg"; }, "invalid brand logo path"},
      {"dot-dot logo", [](BrandConfig& b) { b.logoUrl = "/brand-assets/../x.png"; },
       "invalid brand logo path"},
      {"dot-dot inside name", [](BrandConfig& b) { b.logoUrl = "/brand-assets/a..b.png"; },
       "invalid brand logo path"},
      {"backslash logo", [](BrandConfig& b) { b.logoUrl = "/brand-assets/a\\b.png"; },
       "invalid brand logo path"},
      {"empty logo", [](BrandConfig& b) { b.logoUrl = ""; }, "invalid brand logo path"},
      {"upper-case extension", [](BrandConfig& b) { b.logoUrl = "/brand-assets/logo.PNG"; },
       "invalid brand logo path"},
      {"sub-folder", [](BrandConfig& b) { b.logoUrl = "/brand-assets/a/logo.png"; },
       "invalid brand logo path"},
      {"name starts with dot", [](BrandConfig& b) { b.logoUrl = "/brand-assets/.png"; },
       "invalid brand logo path"},
      {"other folder", [](BrandConfig& b) { b.logoUrl = "/assets/logo.png"; }, "invalid brand logo path"},
      {"webp logo", [](BrandConfig& b) { b.logoUrl = "/brand-assets/acme-logo.webp"; }, std::nullopt},
      {"jpg logo with dots", [](BrandConfig& b) { b.logoUrl = "/brand-assets/A_1.v2.jpg"; }, std::nullopt},
      {"theme dark", [](BrandConfig& b) { b.themeId = "dark"; }, "invalid brand theme"},
      {"theme case", [](BrandConfig& b) { b.themeId = "Ocean-Teal"; }, "invalid brand theme"},
      {"every theme id", [](BrandConfig& b) { b.themeId = std::string(kThemeIds[5]); }, std::nullopt},
      {"channel Beta", [](BrandConfig& b) { b.updateChannel = "Beta"; }, "invalid brand update channel"},
      {"empty channel", [](BrandConfig& b) { b.updateChannel = ""; }, "invalid brand update channel"},
      {"channel with dot and underscore", [](BrandConfig& b) { b.updateChannel = "beta.2_x-y"; },
       std::nullopt},
      {"channel starts with dot", [](BrandConfig& b) { b.updateChannel = ".beta"; },
       "invalid brand update channel"},
      {"64-character channel", [](BrandConfig& b) { b.updateChannel = std::string(64, 'b'); }, std::nullopt},
      {"65-character channel", [](BrandConfig& b) { b.updateChannel = std::string(65, 'b'); },
       "invalid brand update channel"},
  };
  for (const auto& c : cases) {
    // A fresh brand for each case, so no change carries over into the next one.
    BrandConfig brand = acmeBrand();
    c.change(brand);
    Status status = validateBrandConfig(brand);
    if (c.message) {
      ASSERT_FALSE(status.ok()) << c.name;
      EXPECT_EQ(status.error().message, *c.message) << c.name;
    } else {
      // The streamed part is evaluated only when the expectation fails, so error() is not read
      // from a status that is ok.
      EXPECT_TRUE(status.ok()) << c.name << ": " << status.error().message;
    }
  }
}

// The pattern must cover the text to its last byte. An end anchor that also matches before a final
// line break would let "acme\n" through. A digit may come first, as in "0-a".
TEST(MatchesTenantCodePattern, WholeTextOnly) {
  EXPECT_TRUE(matchesTenantCodePattern("0-a"));
  EXPECT_TRUE(matchesTenantCodePattern("tarnwick-box"));
  EXPECT_FALSE(matchesTenantCodePattern("acme\n"));
  EXPECT_FALSE(matchesTenantCodePattern("ac me"));
  EXPECT_FALSE(matchesTenantCodePattern("ａcme"));  // full-width letter
}

}  // namespace
}  // namespace tb
