// HTTPS against a loopback server whose certificate authority the test makes itself.
// Its own executable: cpp-httplib's TLS build must not meet the plain one in one program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "http_client.h"
#include "../host/loopback_server.h"
#include "../host/test_folders.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Certificates {
  testing::TempFolder folder;
  fs::path key = folder.path() / "key.pem";
  fs::path certificate = folder.path() / "cert.pem";
  fs::path otherCertificate = folder.path() / "other.pem";

  Certificates() {
    make(key, certificate, "127.0.0.1", "IP:127.0.0.1");
    make(folder.path() / "other-key.pem", otherCertificate, "127.0.0.1", "IP:127.0.0.1");
  }
  void make(const fs::path& keyFile, const fs::path& certFile, const char* name, const char* altName) {
    std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=" + std::string(name) +
                          " -addext subjectAltName=" + altName + " -keyout " + keyFile.string() + " -out " +
                          certFile.string() + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) std::abort();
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
