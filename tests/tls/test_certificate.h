#pragma once
// A self-signed certificate and its key, made afresh for a test run (valid one day).

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tb::testing {

// `altNames` as openssl takes them, e.g. "IP:127.0.0.1" or "DNS:a.test,DNS:b.test".
inline void makeTestCertificate(const std::filesystem::path& keyFile,
                                const std::filesystem::path& certificateFile,
                                const std::string& commonName, const std::string& altNames) {
  std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=" + commonName +
                        " -addext subjectAltName=" + altNames + " -keyout " + keyFile.string() +
                        " -out " + certificateFile.string() + " 2>/dev/null";
  if (std::system(command.c_str()) != 0) std::abort();
}

}  // namespace tb::testing
