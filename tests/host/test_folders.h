#pragma once
// Temporary folders and per-user folder isolation for tests.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace tb::testing {

// The whole content of a file; empty when it cannot be read.
inline std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Writes `text` as the whole content of a file (created or replaced).
inline void writeText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A fresh folder under the system temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Sets environment variables for the lifetime of the object and restores them after.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    for (const auto& [name, old] : saved_) {
      if (old) {
        setenv(name.c_str(), old->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  void set(const std::string& name, const std::string& value) {
    remember(name);
    setenv(name.c_str(), value.c_str(), 1);
  }
  void unset(const std::string& name) {
    remember(name);
    unsetenv(name.c_str());
  }

 private:
  void remember(const std::string& name) {
    if (saved_.count(name)) return;
    const char* old = std::getenv(name.c_str());
    saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

// Points the per-user folders (configuration, cache, data, temporary, runtime) at a private
// folder.
class IsolatedUserFolders {
 public:
  IsolatedUserFolders() {
    for (const char* sub : {"config", "cache", "data", "tmp", "runtime"}) {
      std::filesystem::create_directories(root_.path() / sub);
    }
    std::filesystem::permissions(root_.path() / "runtime", std::filesystem::perms::owner_all);
    env_.set("XDG_CONFIG_HOME", config().string());
    env_.set("XDG_CACHE_HOME", (root_.path() / "cache").string());
    env_.set("XDG_DATA_HOME", (root_.path() / "data").string());
    env_.set("TMPDIR", tmp().string());
    env_.set("XDG_RUNTIME_DIR", (root_.path() / "runtime").string());
  }
  std::filesystem::path root() const { return root_.path(); }
  std::filesystem::path config() const { return root_.path() / "config"; }
  std::filesystem::path tmp() const { return root_.path() / "tmp"; }
  ScopedEnvironment& environment() { return env_; }

 private:
  TempFolder root_;
  ScopedEnvironment env_;
};

}  // namespace tb::testing
