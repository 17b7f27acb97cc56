#pragma once
// A loopback HTTPS update server for tests. Its names are the update hosts themselves
// ("updates.test", "downloads.test"): libcurl's connect-to routes them to 127.0.0.1, so the
// host and port rules and the certificate checks run unchanged, against an authority made
// for this run only.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../host/loopback_server.h"
#include "../host/test_folders.h"
#include "../host/update_test_support.h"
#include "test_certificate.h"
#include "update/updater.h"

namespace tb::testing {

struct UpdateServer {
  TempFolder folder;
  std::filesystem::path key = folder.path() / "key.pem";
  std::filesystem::path certificate = folder.path() / "cert.pem";
  std::unique_ptr<LoopbackServer<httplib::SSLServer>> server;

  UpdateServer() {
    makeTestCertificate(key, certificate, "updates.test", "DNS:updates.test,DNS:downloads.test");
    server = std::make_unique<LoopbackServer<httplib::SSLServer>>(certificate.c_str(), key.c_str());
  }
  httplib::SSLServer& routes() { return server->routes(); }
  void start() { server->start("https"); }

  // A service for the default brand whose clients reach this server.
  tb::UpdateService service(const std::filesystem::path& cacheRoot, std::string version = "0.3.7") {
    UpdateServiceOptions options =
        updateServiceOptions(testUpdateSettings(std::move(version)), defaultBrand(), cacheRoot);
    for (UpdateHttpClient* client : {&options.client, &options.downloadClient}) {
      client->caBundle = readText(certificate);
      const std::string port = std::to_string(server->port());
      client->connectTo = {"updates.test:443:127.0.0.1:" + port, "downloads.test:443:127.0.0.1:" + port};
    }
    return UpdateService(std::move(options));
  }
};

inline void serveText(httplib::SSLServer& routes, const std::string& path, std::string body) {
  routes.Get(path, [body](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/octet-stream");
  });
}

inline void redirect(httplib::SSLServer& routes, const std::string& path, std::string target) {
  routes.Get(path, [target](const httplib::Request&, httplib::Response& res) { res.set_redirect(target); });
}

}  // namespace tb::testing
