#pragma once
// A desktop opener for tests: a shell script that appends each call's arguments as one line
// of NUL-free fields separated by a unit separator, so a test can see exactly what it got.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop_open.h"

namespace tb::testing {

class RecordingOpener {
 public:
  explicit RecordingOpener(const std::filesystem::path& folder) : record_(folder / "calls.txt") {
    std::filesystem::create_directories(folder);
    script_ = folder / "open-recorder";
    // Fields separated by \x1f, one call per line; the line is written in one go.
    std::ofstream(script_) << "#!/bin/sh\nsep=$(printf '\\037')\nline=''\n"
                           << "for a in \"$@\"; do line=\"$line$a$sep\"; done\n"
                           << "printf '%s\\n' \"$line\" >> '" << record_.string() << "'\n";
    std::filesystem::permissions(script_, std::filesystem::perms(0755));
  }

  DesktopOpener opener() const { return DesktopOpener{{script_.string()}}; }

  // The calls recorded so far, waiting up to ten seconds for at least `expected` of them.
  std::vector<std::vector<std::string>> waitForCalls(std::size_t expected) const {
    std::vector<std::vector<std::string>> calls;
    for (int attempt = 0; attempt < 1000; ++attempt) {
      calls = read();
      if (calls.size() >= expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return calls;
  }

 private:
  std::vector<std::vector<std::string>> read() const {
    std::vector<std::vector<std::string>> calls;
    std::ifstream in(record_);
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> fields;
      std::size_t start = 0;
      for (std::size_t end; (end = line.find('\x1f', start)) != std::string::npos;
           start = end + 1) {
        fields.push_back(line.substr(start, end - start));
      }
      calls.push_back(std::move(fields));
    }
    return calls;
  }

  std::filesystem::path record_;
  std::filesystem::path script_;
};

}  // namespace tb::testing
