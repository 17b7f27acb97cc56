// The release tool signs what the program verifies, with the key read from a file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "test_folders.h"
#include "update_test_support.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

// Runs the tool; the signed manifest from its standard output, empty on failure.
std::string runTool(const std::string& args) {
  // The arguments go into a shell command without quoting, so paths passed here must be free of
  // spaces and shell characters. The tool's standard error is dropped, which leaves its standard
  // output alone to be compared or verified.
  std::string command = std::string(TARNWICK_SIGN_TOOL) + " " + args + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  // pclose waits for the tool and returns its wait status, which is 0 only after a normal exit
  // with code 0. Output printed before a failing exit is therefore discarded.
  return ::pclose(pipe) == 0 ? out : std::string();
}

struct SignTool : ::testing::Test {
  testing::TempFolder folder;
  fs::path key = folder.path() / "release-key.b64";
  fs::path manifest = folder.path() / "manifest.json";
  void SetUp() override {
    std::ofstream(key) << encodeBase64(testing::testSeed()) << "\n";
  }
  void writeManifest(const UpdateManifest& m, bool withChannel = true) {
    Json json = toJson(m);
    json.erase("signature");
    // The member is removed altogether, since an empty channel left in the JSON would still be a
    // channel member.
    if (!withChannel) json.erase("channel");
    std::ofstream(manifest) << encodeJson(json) << "\n";
  }
};

TEST_F(SignTool, SignsTheCurrentPayload) {
  UpdateManifest m = testing::sampleManifest();
  // Markup characters, a line separator and a byte that is not valid UTF-8: the signature verifies
  // only if signing and verifying turn them into the same payload bytes.
  m.releaseNotes = std::vector<std::string>{"<b>&\u2028", "bad\xff"};
  writeManifest(m);
  std::string out = runTool("--key=" + key.string() + " " + manifest.string());
  ASSERT_FALSE(out.empty());
  Result<UpdateManifest> verified = parseAndVerifyManifestForChannel(out, testing::stableExpectations());
  EXPECT_TRUE(verified.ok()) << verified.error().message;
}

TEST_F(SignTool, SignsTheLegacyPayloadWithoutAChannel) {
  UpdateManifest m = testing::sampleManifest();
  m.channel.clear();
  writeManifest(m, false);
  std::string out = runTool("--legacy --key=" + key.string() + " " + manifest.string());
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.find("\"channel\""), std::string::npos);
  Result<UpdateManifest> verified = parseAndVerifyManifestForChannel(out, testing::stableExpectations());
  ASSERT_TRUE(verified.ok()) << verified.error().message;
  // The signed text has no channel, so this value is supplied while verifying.
  EXPECT_EQ(verified->channel, "stable");
}

TEST_F(SignTool, RefusesABadKeyFileOrManifest) {
  writeManifest(testing::sampleManifest());
  std::ofstream(key) << "not a key";
  EXPECT_EQ(runTool("--key=" + key.string() + " " + manifest.string()), "");
  // The good key is put back so that only the manifest can cause the next refusal.
  std::ofstream(key) << encodeBase64(testing::testSeed());
  std::ofstream(manifest) << "{\"notes\":1}";
  EXPECT_EQ(runTool("--key=" + key.string() + " " + manifest.string()), "");
  EXPECT_EQ(runTool(manifest.string()), "");
}

}  // namespace
}  // namespace tb
