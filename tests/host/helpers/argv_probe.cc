// Stands in for the program when tests start document windows: writes what it was started
// with to the file named by TARNWICK_PROBE_OUT (through a rename, so readers never see half
// of it) and ends.
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string linkTarget(const std::string& link) {
  char buffer[PATH_MAX];
  ssize_t size = readlink(link.c_str(), buffer, sizeof buffer);
  return size < 0 ? std::string("?") : std::string(buffer, static_cast<std::size_t>(size));
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = std::getenv("TARNWICK_PROBE_OUT");
  if (out == nullptr) return 2;
  std::string temporary = std::string(out) + ".part";
  {
    std::ofstream file(temporary);
    file << "pid=" << getpid() << "\n";
    file << "session=" << (getsid(0) == getpid() ? "own" : "inherited") << "\n";
    file << "cwd=" << linkTarget("/proc/self/cwd") << "\n";
    for (int fd = 0; fd < 3; ++fd)
      file << "fd" << fd << "=" << linkTarget("/proc/self/fd/" + std::to_string(fd)) << "\n";
    for (int i = 1; i < argc; ++i) file << "arg=" << argv[i] << "\n";
  }
  return std::rename(temporary.c_str(), out) == 0 ? 0 : 1;
}
