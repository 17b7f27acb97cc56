// Signs an update manifest for release.
//
//   sign_update_manifest --key=FILE [--legacy] MANIFEST > signed.json
//
// FILE holds the Ed25519 private key as standard Base64 of its 32-byte seed (or of the
// 64-byte seed-and-public-key form); it is read from the named file only, never from the
// command line. MANIFEST is the manifest JSON (any "signature" is replaced). --legacy signs
// the payload without "channel" and leaves the key out of the output, for clients that
// predate channels. Prints the public key to the standard error stream for checking.

#include <iostream>
#include <string>
#include <vector>

#include "file_io.h"
#include "support/base64.h"
#include "support/crypto.h"
#include "support/json.h"
#include "support/text_trim.h"
#include "update/update_manifest.h"

namespace {

int fail(const std::string& message) {
  std::cerr << "sign_update_manifest: " << message << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string keyFile, manifestFile;
  bool legacy = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.starts_with("--key=")) {
      keyFile = arg.substr(6);
    } else if (arg == "--legacy") {
      legacy = true;
    } else {
      manifestFile = arg;
    }
  }
  if (keyFile.empty() || manifestFile.empty()) {
    return fail("usage: sign_update_manifest --key=FILE [--legacy] MANIFEST");
  }
  auto keyText = tb::tools::readWholeFile(keyFile);
  if (!keyText.ok()) return fail(keyText.error().message);
  auto key = tb::decodeBase64Padded(tb::trimSpace(*keyText));
  if (!key.ok() || (key->size() != 32 && key->size() != 64)) {
    return fail("the key file must hold Base64 of a 32-byte Ed25519 seed");
  }
  const std::string seed = key->substr(0, tb::kEd25519SeedBytes);
  auto body = tb::tools::readWholeFile(manifestFile);
  if (!body.ok()) return fail(body.error().message);
  auto manifest = tb::decodeUpdateManifest(*body);
  if (!manifest.ok()) return fail(manifest.error().message);

  const std::string payload = legacy ? tb::legacyPlatformManifestSigningPayload(*manifest)
                                     : tb::manifestSigningPayload(*manifest);
  manifest->signature = tb::encodeBase64(tb::signEd25519(seed, payload));
  tb::Json signedManifest = tb::toJson(*manifest);
  if (legacy) signedManifest.erase("channel");
  std::cout << tb::encodeJson(signedManifest) << '\n';
  std::cerr << "public key: " << tb::encodeBase64(tb::ed25519PublicKeyFromSeed(seed)) << '\n';
  return 0;
}
