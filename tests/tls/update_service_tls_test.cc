// The update check and download against a loopback HTTPS server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

#include "../host/test_folders.h"
#include "support/crypto.h"
#include "update/update_process.h"
#include "update_server.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::IsolatedUserFolders;
using testing::readText;
using testing::writeText;
using testing::UpdateServer;
using testing::redirect;
using testing::serveText;

// Drives the update service against loopback HTTPS servers and compares exact messages, JSON and
// files on disk. Tests publish a signed manifest at /stable/latest.json and, where a download
// matters, answer the program URL it names. Routes are registered first, then the server starts,
// and only then is a service made, because the service needs the server's port. A check comes
// before a download on the same service, while the last test calls the download function directly.
// This 27-byte script is the program whose size and digest the manifests carry.
const std::string kProgram = "#!/bin/sh\necho new version\n";

// Keeps the sample manifest's other fields, but makes URL, size and digest agree with `program`.
// For kProgram the size is 27 bytes. A test that serves different bytes at that URL therefore
// breaks exactly the size or digest rule it is about.
UpdateManifest manifestFor(const std::string& program) {
  UpdateManifest m = testing::sampleManifest();
  m.downloadUrl = "https://updates.test/stable/0.4.0/tarnwick-box";
  m.size = static_cast<std::int64_t>(program.size());
  m.sha256 = sha256Hex(program);
  return m;
}

TEST(UpdateServiceTls, CheckReportsAVerifiedManifest) {
  IsolatedUserFolders folders;
  UpdateServer server;
  UpdateManifest m = manifestFor(kProgram);
  // The running version defaults to 0.3.7, below this minimum, which is why the JSON expected
  // below says mandatory as well as available.
  m.minimumSupportedVersion = "0.4.0";
  serveText(server.routes(), "/stable/latest.json", testing::signedManifest(m));
  server.start();
  UpdateService service = server.service(folders.root() / "cache");
  Result<UpdateCheckResult> result = service.check({});
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(encodeJson(toJson(*result)),
            "{\"currentVersion\":\"0.3.7\",\"latestVersion\":\"0.4.0\",\"available\":true,\"mandatory\":true,"
            "\"publishedAt\":\"2026-12-01T08:00:00Z\",\"downloadSize\":" + std::to_string(kProgram.size()) +
                ",\"releaseNotes\":[\"修复单据导出\"],\"packageManaged\":false}");

  // Same manifest, but the running version now equals both the latest and the minimum version, so
  // the update is neither available nor mandatory.
  UpdateService same = server.service(folders.root() / "cache", "0.4.0");
  Result<UpdateCheckResult> current = same.check({});
  ASSERT_TRUE(current.ok()) << current.error().message;
  EXPECT_FALSE(current->available);
  EXPECT_FALSE(current->mandatory);
}

TEST(UpdateServiceTls, CheckFailures) {
  IsolatedUserFolders folders;
  const std::string manifest = testing::signedManifest(manifestFor(kProgram));
  struct Case {
    std::string name;
    std::function<void(httplib::SSLServer&)> route;
    std::string error;  // empty: accepted
  };
  // The first two cases pin the redirect limit. Going to /hop/2 costs one redirect and 2 to 3, 3
  // to 4 and 4 to 5 cost three more, so four are accepted. Starting at /hop/1 makes five, which is
  // refused. The first case also changes host to downloads.test, and the second uses a relative
  // target.
  const std::vector<Case> cases = {
      {"four redirects", [](auto& r) { redirect(r, "/stable/latest.json", "https://downloads.test/hop/2"); }, ""},
      {"five redirects", [](auto& r) { redirect(r, "/stable/latest.json", "/hop/1"); },
       "连接更新服务器失败: 更新下载重定向次数过多"},
      {"plain http", [](auto& r) { redirect(r, "/stable/latest.json", "http://updates.test/hop/5"); },
       "连接更新服务器失败: 拒绝不安全的更新重定向: 更新地址必须是有效的 HTTPS 地址"},
      {"other port", [](auto& r) { redirect(r, "/stable/latest.json", "https://updates.test:8443/hop/5"); },
       "连接更新服务器失败: 拒绝不安全的更新重定向: update URL port \"8443\" is not allowed"},
      {"other host", [](auto& r) { redirect(r, "/stable/latest.json", "https://evil.test/hop/5"); },
       "连接更新服务器失败: 拒绝不安全的更新重定向: 更新下载主机 \"evil.test\" 不在允许列表中"},
      {"status", [](auto& r) {
         r.Get("/stable/latest.json", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
       }, "更新服务器返回状态 503"},
      {"oversized", [](auto& r) { serveText(r, "/stable/latest.json", std::string(kMaxManifestBytes + 1, ' ')); },
       "更新清单为空或超过大小限制"},
      {"unknown key", [](auto& r) { serveText(r, "/stable/latest.json", "{\"notes\":1}"); },
       "更新清单格式无效: unknown field \"notes\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateServer fresh;
    // The end of the redirect chain serves a good manifest. The cases for scheme, port and host
    // point at this path too, so the target's path is valid and only the part named by the case is
    // wrong.
    serveText(fresh.routes(), "/hop/5", manifest);
    for (int i = 1; i < 5; ++i) redirect(fresh.routes(), "/hop/" + std::to_string(i), "/hop/" + std::to_string(i + 1));
    c.route(fresh.routes());
    fresh.start();
    UpdateService service = fresh.service(folders.root() / "cache");
    Result<UpdateCheckResult> result = service.check({});
    EXPECT_EQ(result.ok() ? std::string() : result.error().message, c.error);
  }
}

// A package install the user cannot write: the check says so, and nothing is downloaded.
TEST(UpdateServiceTls, APackageInstallIsLeftToThePackageManager) {
  IsolatedUserFolders folders;
  UpdateServer server;
  // Counted in the route handler, so zero at the end shows that the program was not even
  // requested, which a missing file alone would not prove.
  int downloads = 0;
  serveText(server.routes(), "/stable/latest.json", testing::signedManifest(manifestFor(kProgram)));
  server.routes().Get("/stable/0.4.0/tarnwick-box", [&](const httplib::Request&, httplib::Response& res) {
    ++downloads;
    res.set_content(kProgram, "application/octet-stream");
  });
  server.start();
  // Starts from the options of a service built by the server, which keeps the CA bundle and the
  // routing to loopback, and then replaces only the install route.
  UpdateServiceOptions options = server.service(folders.root() / "cache").options();
  options.installRoute = [] { return UpdateRoute::packageManager; };
  UpdateService service(options);
  Result<UpdateCheckResult> result = service.check({});
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_TRUE(result->available);
  EXPECT_TRUE(result->packageManaged);
  EXPECT_TRUE(encodeJson(toJson(*result)).ends_with(",\"packageManaged\":true}"));
  Result<UpdateReadyResult> ready = service.download({});
  ASSERT_FALSE(ready.ok());
  EXPECT_EQ(ready.error().message, "此程序由系统软件包管理器安装，请通过软件包管理器更新");
  EXPECT_EQ(downloads, 0);
  EXPECT_FALSE(fs::exists(folders.root() / "cache" / "tarnwick-box"));
  // The refused download left nothing ready, so applying gives the same error as if no download
  // had been tried.
  EXPECT_EQ(service.apply().error().message, "更新尚未下载完成");
}

TEST(UpdateServiceTls, AServerOutsideTheTrustedAuthorityIsRefused) {
  IsolatedUserFolders folders;
  UpdateServer server;
  serveText(server.routes(), "/stable/latest.json", testing::signedManifest(manifestFor(kProgram)));
  server.start();
  UpdateService service = server.service(folders.root() / "cache");
  UpdateServiceOptions options = service.options();
  // The client is still routed to the loopback port, so the server is reachable and only its
  // certificate lacks a trusted issuer. The assertion below pins just the message's prefix.
  options.client.caBundle.clear();  // the system's authorities only
  UpdateService untrusting(options);
  Result<UpdateCheckResult> result = untrusting.check({});
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error().message.starts_with("连接更新服务器失败: ")) << result.error().message;
}

// `route` registers the answer for the program URL before the server starts, and `error` is the
// full message the download must end with.
struct DownloadCase {
  std::string name;
  std::function<void(httplib::SSLServer&)> route;
  std::string error;
};

TEST(UpdateServiceTls, DownloadStreamsVerifiesAndStages) {
  IsolatedUserFolders folders;
  UpdateServer server;
  serveText(server.routes(), "/stable/latest.json", testing::signedManifest(manifestFor(kProgram)));
  // The redirect crosses to the second update host. Both names lead to this one server, and its
  // certificate covers both.
  redirect(server.routes(), "/stable/0.4.0/tarnwick-box", "https://downloads.test/files/program");
  serveText(server.routes(), "/files/program", kProgram);
  server.start();
  const fs::path cache = folders.root() / "cache";
  UpdateService service = server.service(cache);
  ASSERT_TRUE(service.check({}).ok());
  Result<UpdateReadyResult> ready = service.download({});
  ASSERT_TRUE(ready.ok()) << ready.error().message;
  EXPECT_EQ(encodeJson(toJson(*ready)), "{\"version\":\"0.4.0\",\"size\":" + std::to_string(kProgram.size()) + "}");
  const fs::path staged = cache / "tarnwick-box" / "updates" / "tarnwick" / "0.4.0" / "tarnwick-box-update";
  EXPECT_EQ(readText(staged), kProgram);
  struct stat info {};
  ASSERT_EQ(::stat(staged.c_str(), &info), 0);
  // The mask drops the file type bits. The staged program is readable and writable by its owner
  // only and not yet executable, and its folder is closed to other users.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(staged.parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // An install folder that cannot be written: nothing is started or signalled. Root ignores
  // permission bits, so a "folder" that is a plain file stands in where they would not hold.
  const fs::path install = folders.root() / "install";
  fs::create_directories(install);
  std::ofstream(install / "tarnwick-box") << "old";
  writeText(folders.root() / "not-a-folder", "");
  // Write permission goes only after the old program has been placed in the folder, since creating
  // that file needs it.
  fs::permissions(install, fs::perms::owner_read | fs::perms::owner_exec);
  std::vector<fs::path> unwritable = {folders.root() / "not-a-folder" / "tarnwick-box"};
  if (::access(install.c_str(), W_OK) != 0) unwritable.push_back(install / "tarnwick-box");
  for (const fs::path& executable : unwritable) {
    Status applied = service.applyTo(executable, 1);
    ASSERT_FALSE(applied.ok()) << executable;
    EXPECT_TRUE(applied.error().message.starts_with("安装目录不可写，无法准备更新: ")) << applied.error().message;
    EXPECT_FALSE(fs::exists(*updateEvent())) << executable;
  }
  // Write permission must come back before the folder's contents can be deleted, and it keeps the
  // last assertion from failing over an unwritable folder instead of the missing download.
  fs::permissions(install, fs::perms::owner_all);

  // A new check wants a new download.
  ASSERT_TRUE(service.check({}).ok());
  // The second check succeeded, yet it discards the ready state of the earlier download, so
  // applying is refused until download runs again.
  EXPECT_EQ(service.applyTo(install / "tarnwick-box", 1).error().message, "更新尚未下载完成");
}

TEST(UpdateServiceTls, DownloadFailuresLeaveNoPartFile) {
  const std::string tooLong = kProgram + "x";
  // Replacing one byte keeps the length at 27, so the size check passes and the digest has to
  // catch the change. `tooLong` is 28 bytes.
  std::string wrongBytes = kProgram;
  wrongBytes[0] = '?';
  const std::vector<DownloadCase> cases = {
      {"one byte more", [&](auto& r) { serveText(r, "/stable/0.4.0/tarnwick-box", tooLong); },
       "更新程序大小与清单不一致"},
      {"one byte more, no length", [&](auto& r) {
         // A chunked response carries no Content-Length, so the surplus byte can be noticed only
         // by counting what arrives. `tooLong` is captured by reference and outlives the servers
         // made in the loop.
         r.Get("/stable/0.4.0/tarnwick-box", [&](const httplib::Request&, httplib::Response& res) {
           res.set_chunked_content_provider("application/octet-stream", [&](size_t, httplib::DataSink& sink) {
             sink.write(tooLong.data(), tooLong.size());
             sink.done();
             return true;
           });
         });
       }, "更新程序大小与清单不一致"},
      {"one byte less", [&](auto& r) { serveText(r, "/stable/0.4.0/tarnwick-box", kProgram.substr(1)); },
       "更新程序大小与清单不一致"},
      {"digest", [&](auto& r) { serveText(r, "/stable/0.4.0/tarnwick-box", wrongBytes); }, "更新程序完整性校验失败"},
      {"status", [](auto& r) {
         r.Get("/stable/0.4.0/tarnwick-box", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
       }, "更新下载返回状态 404"},
      {"unsafe redirect", [](auto& r) { redirect(r, "/stable/0.4.0/tarnwick-box", "http://downloads.test/x"); },
       "下载更新失败: 拒绝不安全的更新重定向: 更新地址必须是有效的 HTTPS 地址"},
  };
  for (const DownloadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // New folders for each case, so a file left by one case cannot make the next one fail.
    IsolatedUserFolders folders;
    UpdateServer server;
    serveText(server.routes(), "/stable/latest.json", testing::signedManifest(manifestFor(kProgram)));
    c.route(server.routes());
    server.start();
    const fs::path cache = folders.root() / "cache";
    UpdateService service = server.service(cache);
    // The manifest is valid in each case, so the check must pass and the failure belongs to the
    // download alone.
    ASSERT_TRUE(service.check({}).ok());
    Result<UpdateReadyResult> ready = service.download({});
    EXPECT_EQ(ready.ok() ? std::string() : ready.error().message, c.error);
    const fs::path folder = cache / "tarnwick-box" / "updates" / "tarnwick" / "0.4.0";
    EXPECT_FALSE(fs::exists(folder / "tarnwick-box-update.part"));
    EXPECT_FALSE(fs::exists(folder / "tarnwick-box-update"));
  }
}

TEST(UpdateServiceTls, DigestInOtherLetterCasePasses) {
  IsolatedUserFolders folders;
  UpdateServer server;
  serveText(server.routes(), "/files/program", kProgram);
  server.start();
  UpdateService service = server.service(folders.root() / "cache");
  std::string upper = sha256Hex(kProgram);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const fs::path destination = folders.root() / "d" / "program";
  // Calls the download step without a manifest, so the digest's letter case can be chosen here.
  // The test does not create folder "d" itself, yet the file must end up in it.
  Status status = downloadAndVerifyUpdate({}, service.options().downloadClient, "https://updates.test/files/program",
                                          destination, static_cast<std::int64_t>(kProgram.size()), 1000, upper);
  ASSERT_TRUE(status.ok()) << status.error().message;
  EXPECT_EQ(readText(destination), kProgram);
  // An expected size of 0 is refused as out of range, with a different message from the one for a
  // size that disagrees with the manifest.
  EXPECT_EQ(downloadAndVerifyUpdate({}, service.options().downloadClient, "https://updates.test/files/program",
                                    destination, 0, 1000, upper).error().message,
            "更新程序大小超出允许范围");
}

}  // namespace
}  // namespace tb
