/*
 * Checks the exact bytes that a manifest signature covers and the order in which a received
 * manifest is refused. The payload is rebuilt from the parsed fields and not taken from the
 * received text, so spelling and key order in the body may differ while a changed value breaks the
 * signature. Edited bodies keep their old signature and test the parsing and signature rules;
 * re-signed ones pass these and reach the rules for version, time, size, notes, digest and
 * address. The remaining tests cover older manifests without a channel, the public key and the
 * time format.
 */
#include <gtest/gtest.h>

#include <functional>

#include "update_test_support.h"

namespace tb {
namespace {

using testing::sampleManifest;
using testing::signedManifest;
using testing::signedManifestJson;
using testing::stableExpectations;

// The signer and the verifier must produce the same bytes, so field order, escapes and letter case
// are all fixed here. A harmless-looking change in the encoder would make existing signatures
// fail.
TEST(UpdateManifestPayload, IsByteExact) {
  UpdateManifest m = sampleManifest();
  m.version = "0.4.0";
  m.channel = "stable";
  m.mandatory = true;
  // Given in upper case to show that the payload contains the digest in lower case.
  m.sha256 = "ABCDEF" + std::string(58, '0');
  m.releaseNotes = std::vector<std::string>{"a<b>&c", "line\u2028para\u2029end", "bad\xff" "byte", "q\"\\\n"};
  const std::string sha = "abcdef" + std::string(58, '0');
  const std::string tail = "\"publishedAt\":\"2026-12-01T08:00:00Z\",\"mandatory\":true,"
                           "\"minimumSupportedVersion\":\"0.3.0\","
                           "\"downloadUrl\":\"https://updates.test/stable/0.4.0/tarnwick-box\","
                           "\"sha256\":\"" + sha + "\",\"size\":1024,"
                           "\"releaseNotes\":[\"a\\u003cb\\u003e\\u0026c\",\"line\\u2028para\\u2029end\","
                           "\"bad\xEF\xBF\xBD" "byte\",\"q\\\"\\\\\\n\"]}";
  EXPECT_EQ(manifestSigningPayload(m), "{\"version\":\"0.4.0\",\"channel\":\"stable\"," + tail);
  // The legacy payload differs only in leaving out the channel; the rest is byte for byte the
  // same.
  EXPECT_EQ(legacyPlatformManifestSigningPayload(m), "{\"version\":\"0.4.0\"," + tail);
}

// Missing notes are signed as null and an empty list as [], so the two must stay distinct through
// parsing or a valid signature would fail.
TEST(UpdateManifestPayload, AbsentAndEmptyReleaseNotesDiffer) {
  UpdateManifest m = sampleManifest();
  m.releaseNotes.reset();
  EXPECT_TRUE(manifestSigningPayload(m).ends_with(",\"releaseNotes\":null}"));
  m.releaseNotes = std::vector<std::string>{};
  EXPECT_TRUE(manifestSigningPayload(m).ends_with(",\"releaseNotes\":[]}"));
}

// A signed manifest body after `edit` changed the JSON (the signature stays as signed).
std::string editedBody(const std::function<void(Json&)>& edit, UpdateManifest m = sampleManifest()) {
  // The signature is made before `edit` runs, so changing a signed value here gives a body whose
  // signature no longer fits.
  Json json = signedManifestJson(m);
  edit(json);
  return encodeJson(json);
}

// Signs after the change, so the signature is valid and the verdict comes from a later rule.
std::string resigned(const std::function<void(UpdateManifest&)>& change) {
  UpdateManifest m = sampleManifest();
  change(m);
  return signedManifest(m);
}

TEST(UpdateManifestVerify, FirstFailingRuleDecides) {
  struct Case {
    const char* name;
    std::string body;
    std::string error;  // empty: accepted
  };
  // An empty channel stands for a manifest from before the field existed. Signed the legacy way it
  // is accepted, signed the current way it fails the channel rule.
  UpdateManifest legacy = sampleManifest();
  legacy.channel = "";
  UpdateManifest beta = sampleManifest();
  beta.channel = "beta";
  // In "later duplicate wins" a size of 5 is put before the signed size of 1024. Keeping the first
  // value would break the signature, so acceptance proves that the last one counts. The version
  // cases show that 0.3.7 is the current version: it is accepted itself, and 0.3.6 is refused as
  // older.
  const std::vector<Case> cases = {
      {"valid", signedManifest(sampleManifest()), ""},
      {"empty", "", "更新清单为空或超过大小限制"},
      {"oversized", std::string(kMaxManifestBytes + 1, ' '), "更新清单为空或超过大小限制"},
      {"not json", "{", "更新清单格式无效: "},
      {"array", "[]", "更新清单格式无效: "},
      {"unknown key", editedBody([](Json& j) { j["notes"] = "x"; }), "更新清单格式无效: unknown field \"notes\""},
      {"wrong type", editedBody([](Json& j) { j["size"] = "1024"; }), "更新清单格式无效: "},
      {"fractional size", editedBody([](Json& j) { j["size"] = 1.5; }), "更新清单格式无效: "},
      {"trailing", signedManifest(sampleManifest()) + " {}", "更新清单包含多余内容"},
      {"trailing junk", signedManifest(sampleManifest()) + "x", "更新清单包含多余内容"},
      {"trailing space", signedManifest(sampleManifest()) + " \n\t", ""},
      {"key case", editedBody([](Json& j) {
         // Moves the value to a key in capitals. It is still accepted, because keys are matched
         // regardless of case and the signature covers the parsed value.
         Json v = j["version"];
         j.erase("version");
         j["VERSION"] = v;
       }), ""},
      {"later duplicate wins", "{\"size\":5," + signedManifest(sampleManifest()).substr(1), ""},
      {"bad signature text", editedBody([](Json& j) { j["signature"] = "***"; }), "更新清单签名格式无效"},
      {"short signature", editedBody([](Json& j) { j["signature"] = encodeBase64("abc"); }), "更新清单签名格式无效"},
      {"tampered", editedBody([](Json& j) { j["size"] = 1025; }), "更新清单签名校验失败"},
      {"other key", [] {
         // The manifest is well formed and correctly signed, but with a key other than the
         // expected one.
         UpdateManifest m = sampleManifest();
         return encodeJson(testing::signedManifestJson(m, false, testing::otherSeed()));
       }(), "更新清单签名校验失败"},
      {"upper-case digest", resigned([](UpdateManifest& m) { m.sha256 = std::string(64, 'A'); }), ""},
      {"channel beta", signedManifest(beta), "更新清单通道与当前品牌不匹配"},
      {"legacy without channel key", signedManifest(legacy, true), ""},
      {"legacy with empty channel", [&legacy] {
         // The only difference from the accepted case above is that the channel key is present
         // with an empty value. The legacy payload is meant for bodies without the key, so the
         // signature fails.
         Json j = signedManifestJson(legacy, true);
         j["channel"] = "";
         return encodeJson(j);
       }(), "更新清单签名校验失败"},
      {"empty channel signed", signedManifest(legacy), "更新清单通道与当前品牌不匹配"},
      {"older", resigned([](UpdateManifest& m) { m.version = "0.3.6"; }), "拒绝安装低于当前版本的更新"},
      {"bad version", resigned([](UpdateManifest& m) { m.version = "0.4"; }), "版本号 \"0.4\" 不是 x.y.z 格式"},
      {"same version", resigned([](UpdateManifest& m) { m.version = "0.3.7"; }), ""},
      {"minimum", resigned([](UpdateManifest& m) { m.minimumSupportedVersion = ""; }),
       "最低支持版本无效: 版本号 \"\" 不是 x.y.z 格式"},
      {"published", resigned([](UpdateManifest& m) { m.publishedAt = "2026-02-30T08:00:00Z"; }), "更新发布时间无效"},
      {"published offset", resigned([](UpdateManifest& m) { m.publishedAt = "2026-12-01T08:00:00.5+08:00"; }), ""},
      {"size zero", resigned([](UpdateManifest& m) { m.size = 0; }), "更新程序大小超出允许范围"},
      {"size max", resigned([](UpdateManifest& m) { m.size = kMaxUpdateBytes; }), ""},
      {"size over", resigned([](UpdateManifest& m) { m.size = kMaxUpdateBytes + 1; }), "更新程序大小超出允许范围"},
      {"notes count", resigned([](UpdateManifest& m) { m.releaseNotes = std::vector<std::string>(21, "x"); }),
       "更新说明条目过多"},
      {"note length", resigned([](UpdateManifest& m) {
         // The character takes three bytes in UTF-8, so 241 x 3 bytes are reserved and then
         // overwritten one character at a time.
         m.releaseNotes = std::vector<std::string>{std::string(241 * 3, '\0')};
         for (std::size_t i = 0; i < 241; ++i) m.releaseNotes->front().replace(i * 3, 3, "说");
       }), "更新说明单条内容过长"},
      {"note 240 code points", resigned([](UpdateManifest& m) {
         std::string note;
         // 240 characters make 720 bytes and are accepted, so the limit of 240 counts code points
         // and not bytes.
         for (int i = 0; i < 240; ++i) note += "说";
         m.releaseNotes = std::vector<std::string>{note};
       }), ""},
      {"digest length", resigned([](UpdateManifest& m) { m.sha256 = std::string(63, 'a'); }),
       "更新程序 SHA-256 格式无效"},
      {"digest hex", resigned([](UpdateManifest& m) { m.sha256 = std::string(63, 'a') + "g"; }),
       "更新程序 SHA-256 格式无效"},
      {"port", resigned([](UpdateManifest& m) { m.downloadUrl = "https://updates.test:8443/stable/x"; }),
       "update URL port \"8443\" is not allowed"},
      {"dot-dot", resigned([](UpdateManifest& m) { m.downloadUrl = "https://updates.test/stable/../x.exe"; }),
       "update download URL path is not canonical"},
      {"other brand", resigned([](UpdateManifest& m) { m.downloadUrl = "https://updates.test/brands/x/stable/a"; }),
       "update download URL does not match the current brand path"},
      {"download host", resigned([](UpdateManifest& m) { m.downloadUrl = "https://downloads.test/stable/a"; }),
       "update download URL does not match the current brand"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<UpdateManifest> m = parseAndVerifyManifestForChannel(c.body, stableExpectations());
    if (c.error.empty()) {
      EXPECT_TRUE(m.ok()) << m.error().message;
    } else {
      ASSERT_FALSE(m.ok());
      if (c.error.ends_with(": ")) {
        EXPECT_TRUE(m.error().message.starts_with(c.error)) << m.error().message;
        // A message that ends at the prefix would give no reason, so some detail has to follow it.
        EXPECT_GT(m.error().message.size(), c.error.size());
      } else {
        EXPECT_EQ(m.error().message, c.error);
      }
    }
  }
}

TEST(UpdateManifestVerify, LegacyManifestTakesTheExpectedChannelOnlyOnThePlatformPath) {
  UpdateManifest legacy = sampleManifest();
  legacy.channel = "";
  Result<UpdateManifest> accepted = parseAndVerifyManifestForChannel(signedManifest(legacy, true), stableExpectations());
  ASSERT_TRUE(accepted.ok()) << accepted.error().message;
  // The signed text had no channel, so the expected one is filled in and callers don't see an
  // empty value.
  EXPECT_EQ(accepted->channel, "stable");

  ManifestExpectations tenant = stableExpectations();
  tenant.downloadPrefix = "https://updates.test/brands/acme/stable/";
  // Moved below the tenant's prefix so that the address is not what gets the manifest refused. The
  // legacy form is simply not tried for a tenant, which leaves a failed signature.
  legacy.downloadUrl = "https://updates.test/brands/acme/stable/a";
  EXPECT_EQ(parseAndVerifyManifestForChannel(signedManifest(legacy, true), tenant).error().message,
            "更新清单签名校验失败");
  // The same holds on the platform path when the expected channel is not stable: the legacy form
  // is not accepted there either.
  ManifestExpectations beta = stableExpectations();
  beta.channel = "beta";
  // Back to the platform address, since these expectations use the platform prefix again.
  legacy.downloadUrl = sampleManifest().downloadUrl;
  EXPECT_EQ(parseAndVerifyManifestForChannel(signedManifest(legacy, true), beta).error().message,
            "更新清单签名校验失败");
}

TEST(UpdateManifestVerify, PublicKeyMustBe32Bytes) {
  // An empty key, a text that is far too short and a key of 33 bytes, one too many. The manifest
  // itself is valid, so the key is the only cause left.
  for (const std::string& key : {std::string(), std::string("abc"), encodeBase64(std::string(33, 'k'))}) {
    ManifestExpectations expected = stableExpectations();
    expected.publicKey = key;
    EXPECT_EQ(parseAndVerifyManifestForChannel(signedManifest(sampleManifest()), expected).error().message,
              "自动更新公钥未正确配置");
  }
}

TEST(UpdateManifestVerify, Rfc3339Times) {
  // 29 February exists in 2024, a fraction may have nine digits, and the offset may be negative or
  // +00:00.
  for (const char* good : {"2026-12-01T08:00:00Z", "2024-02-29T23:59:59.123456789-05:30", "2026-01-01T00:00:00+00:00"}) {
    EXPECT_TRUE(isRfc3339Time(good)) << good;
  }
  // 2025 has no 29 February, and hour 24, second 60 and month 13 are out of range. A missing
  // offset, a dot without digits, an offset without a colon and lower-case letters are refused
  // too, so the check is stricter than RFC 3339, which permits lower case and leap seconds.
  for (const char* bad : {"2026-12-01 08:00:00Z", "2025-02-29T00:00:00Z", "2026-12-01T24:00:00Z",
                          "2026-12-01T08:00:00", "2026-12-01T08:00:00.Z", "2026-12-01T08:00:60Z",
                          "2026-13-01T08:00:00Z", "2026-12-01T08:00:00+0800", "2026-12-01t08:00:00z"}) {
    EXPECT_FALSE(isRfc3339Time(bad)) << bad;
  }
}

}  // namespace
}  // namespace tb
