#pragma once
// Ids and names an attacker would send, and a snapshot of a folder to prove that a call
// changed nothing.

#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "test_folders.h"

namespace tb::testing {

// (label, text) pairs, every one of them an invalid record id. `existingId` is an id that is
// stored, so that "the id plus a NUL" and similar forms are tried too; `absolute` is a folder
// that holds data.
inline std::vector<std::pair<std::string, std::string>> hostileIds(const std::string& existingId,
                                                                   const std::string& absolute) {
  using namespace std::string_literals;
  return {
      {"dot-dot NUL", "..\0"s},
      {"dot NUL", ".\0"s},
      {"NUL", "\0"s},
      {"NUL first", "\0.."s},
      {"existing id then NUL", existingId + "\0"s},
      {"NUL then parent path", existingId + "\0/../.."s},
      {"start of heading", "a\x01" "b"},
      {"tab", "\t"},
      {"line feed after the id", existingId + "\n"},
      {"escape sequence", "\x1b[2J"},
      {"DEL", existingId + "\x7f"},
      {"C1 next line", "\xc2\x85"},
      {"C1 last", "a\xc2\x9f" "b"},
      {"dot", "."},
      {"dot-dot", ".."},
      {"slash", "/"},
      {"backslash", "\\"},
      {"parent of parent", "../.."},
      {"parent of parent, backslashes", "..\\.."},
      {"into the id and up", existingId + "/.."},
      {"absolute", absolute},
      {"drive path", "C:\\Windows"},
      {"UNC path", "\\\\server\\share"},
      {"10,000 characters", std::string(10000, 'x')},
      {"256 bytes", std::string(256, 'x')},
      {"bytes C3 28", "\xc3\x28"},
      {"byte FF", "\xff"},
      {"overlong dot-dot", "\xc0\xae\xc0\xae"},
      {"overlong slash", "..\xc0\xaf"},
      {"encoded surrogate", "\xed\xa0\x80"},
  };
}

// Every entry below `folder`: files by content, links by target, folders by name.
inline std::map<std::string, std::string> folderSnapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const auto relative = std::filesystem::relative(it->path(), folder).string();
    if (it->is_symlink()) {
      out[relative] = "link " + std::filesystem::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      out[relative] = "folder";
    } else {
      out[relative] = readText(it->path());
    }
  }
  return out;
}

}  // namespace tb::testing
