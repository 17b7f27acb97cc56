#pragma once
// A small tmpfs mounted on a fresh folder, for running stores into a full disk. Mounting
// needs the privilege to mount (root in CI); without it mounted() is false and refusal()
// says why, for a skip message.

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "test_folders.h"

namespace tb::testing {

class SmallTmpfs {
 public:
  explicit SmallTmpfs(std::size_t bytes) {
    std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (mount("tarnwick-test", folder_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
              options.c_str()) == 0) {
      mounted_ = true;
    } else {
      refusal_ = std::string("mount tmpfs: ") + std::strerror(errno);
    }
  }
  ~SmallTmpfs() {
    if (mounted_) umount2(folder_.path().c_str(), MNT_DETACH);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& refusal() const { return refusal_; }
  const std::filesystem::path& path() const { return folder_.path(); }

  // Takes every free block with one file; true once a write found no space.
  bool fill() {
    int fd = open(filler().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    char block[4096] = {};
    ssize_t written = 0;
    while ((written = write(fd, block, sizeof block)) > 0) {
    }
    bool full = written < 0 && errno == ENOSPC;
    close(fd);
    return full;
  }
  // Gives the space back.
  void unfill() { std::filesystem::remove(filler()); }

 private:
  std::filesystem::path filler() const { return folder_.path() / "filler"; }

  TempFolder folder_;
  bool mounted_ = false;
  std::string refusal_;
};

}  // namespace tb::testing
