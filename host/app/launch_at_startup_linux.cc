// The log-in start on Linux: an XDG autostart entry beside the user's other ones.
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "app/desktop_entry.h"
#include "app/launch_at_startup.h"
#include "platform/process_start.h"
#include "platform/user_dirs.h"
#include "support/errors.h"
#include "support/files.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

// Owner read and write, everyone else read only; folders also get the execute bits needed to enter
// them.
constexpr fs::perms kEntryPermissions = fs::perms::owner_read | fs::perms::owner_write |
                                        fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kFolderPermissions = fs::perms::owner_all | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read |
                                         fs::perms::others_exec;

// Keeps no on/off state: each call works out the path again and looks at the file, so changes made
// by the desktop or the user show up at once.
class XdgAutostart : public LaunchAtStartup {
 public:
  XdgAutostart(BrandConfig brand, fs::path configDir, fs::path program)
      : brand_(std::move(brand)), configDir_(std::move(configDir)), program_(std::move(program)) {}

  Result<bool> enabled() override {
    Result<fs::path> path = entryPath();
    if (!path.ok()) return path.error();
    std::error_code ignored;
    // Missing, or a file where a folder of the path belongs: there is no entry.
    if (fs::status(*path, ignored).type() == fs::file_type::not_found) return false;
    // Other status failures, such as a folder that may not be searched, do not count as missing.
    // They come through to this read, which can report them.
    Result<std::string> text = readFile(*path);
    if (!text.ok()) return errorf("read autostart entry: %w", text.error());
    return autostartEntryActive(*text);
  }

  Status setEnabled(bool on) override {
    Result<fs::path> path = entryPath();
    if (!path.ok()) return path.error();
    if (!on) {
      // An entry that is already gone counts as removed, so switching off twice succeeds.
      if (::unlink(path->c_str()) != 0 && errno != ENOENT) {
        return errorf("remove autostart entry: %w", pathError("unlink", *path, errno));
      }
      return okStatus();
    }
    // The program is looked up when the switch is turned on, and its path is fixed in the entry.
    // If the program is moved later, the entry keeps the old path until it is enabled again.
    fs::path program = program_;
    if (program.empty()) {
      Result<fs::path> running = runningExecutablePath();
      if (!running.ok()) return errorf("locate the program: %w", running.error());
      program = *running;
    }
    return writeEntry(*path, desktopEntryText(brand_, {program.string()}, DesktopEntryKind::autostart));
  }

 private:
  Result<fs::path> entryPath() const {
    fs::path dir = configDir_;
    // An empty folder stands for the user's own configuration folder. With /x given and the
    // default tenant, the entry is /x/autostart/tarnwick-box.desktop.
    if (dir.empty()) {
      Result<fs::path> found = userConfigDir();
      if (!found.ok()) return errorf("locate user config directory: %w", found.error());
      dir = *found;
    }
    return dir / "autostart" / (desktopIdentity(brand_).appId + ".desktop");
  }

  // The session may read the folder at any moment: the entry is replaced whole.
  static Status writeEntry(const fs::path& path, const std::string& text) {
    if (Status folder = createDirectories(path.parent_path(), kFolderPermissions); !folder.ok()) {
      return errorf("write autostart entry: %w", folder.error());
    }
    // The temporary file sits in the same folder, so the rename stays on one file system and swaps
    // the entry in a single step. Its name does not end in .desktop, so a session that scans the
    // folder passes over it.
    const fs::path temporary = path.string() + ".new";
    Status written = writeFile(temporary, text, kEntryPermissions);
    // The rename runs only after a complete write, so a failed write leaves the previous entry in
    // place.
    if (written.ok() && std::rename(temporary.c_str(), path.c_str()) != 0) {
      written = pathError("rename", temporary, errno);
    }
    // Failed writes and failed renames share this cleanup. The rename's errno is already stored in
    // the error, so the unlink cannot overwrite it.
    if (!written.ok()) {
      ::unlink(temporary.c_str());
      return errorf("write autostart entry: %w", written.error());
    }
    return okStatus();
  }

  BrandConfig brand_;
  fs::path configDir_;
  fs::path program_;
};

}  // namespace

std::unique_ptr<LaunchAtStartup> newLaunchAtStartup(const BrandConfig& brand, fs::path configDir,
                                                    fs::path program) {
  // The brand is copied into the object, so the caller's one need not outlive it.
  return std::make_unique<XdgAutostart>(brand, std::move(configDir), std::move(program));
}

std::string_view desktopPlatformName() { return "linux"; }

}  // namespace tb
