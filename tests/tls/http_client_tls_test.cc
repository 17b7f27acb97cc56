// HTTPS against a loopback server whose certificate authority the test makes itself.
// Its own executable: cpp-httplib's TLS build must not meet the plain one in one program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../host/loopback_server.h"
#include "../host/test_folders.h"
#include "net/http_client.h"
#include "test_certificate.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Sends the same HTTPS request to one loopback server three times and changes only the CA bundle,
// so the outcome depends on trust alone. Two self-signed certificates for the same address are
// made in a temporary folder, and the server uses the first. The folder member is declared first
// because the paths after it are built from it during construction.
struct Certificates {
  testing::TempFolder folder;
  fs::path key = folder.path() / "key.pem";
  fs::path certificate = folder.path() / "cert.pem";
  fs::path otherCertificate = folder.path() / "other.pem";

  Certificates() {
    testing::makeTestCertificate(key, certificate, "127.0.0.1", "IP:127.0.0.1");
    testing::makeTestCertificate(folder.path() / "other-key.pem", otherCertificate, "127.0.0.1",
                                 "IP:127.0.0.1");
  }
};

TEST(HttpClientTls, TrustsOnlyTheGivenAuthority) {
  Certificates certs;
  testing::LoopbackServer<httplib::SSLServer> server(certs.certificate.c_str(), certs.key.c_str());
  server.routes().Get("/latest", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content("secure " + req.get_header_value("Accept"), "text/plain");
  });
  std::string origin = server.start("https");

  HttpRequest request;
  request.url = origin + "/latest";
  request.headers = {{"Accept", "application/json"}};
  request.timeout = 5s;
  request.caBundle = testing::readText(certs.certificate);
  HttpReply trusted = httpRequest(request);
  ASSERT_EQ(trusted.stage, HttpReply::Stage::done) << trusted.error.message;
  EXPECT_EQ(trusted.body, "secure application/json");

  for (const std::string& bundle : {std::string(), testing::readText(certs.otherCertificate)}) {
    request.caBundle = bundle;
    HttpReply refused = httpRequest(request);
    EXPECT_EQ(refused.stage, HttpReply::Stage::send);
    EXPECT_EQ(refused.status, 0);
    EXPECT_NE(refused.error.message.find("certificate"), std::string::npos) << refused.error.message;
  }
}

}  // namespace
}  // namespace tb
