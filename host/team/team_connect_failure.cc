#include "team/team_connect_failure.h"

#include <algorithm>

#include "support/errors.h"
#include "team/team_errors.h"

namespace tb {

namespace {

bool isSqlStateChar(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

// The last line that says something, without the lines verbose messages add below it.
std::string lastLine(std::string_view message) {
  std::string_view last;
  while (!message.empty()) {
    std::size_t end = message.find('\n');
    std::string_view line = message.substr(0, end);
    message = end == std::string_view::npos ? std::string_view() : message.substr(end + 1);
    if (line.empty() || line.starts_with("LOCATION:  ") || line.starts_with("DETAIL:  ") ||
        line.starts_with("HINT:  ")) {
      continue;
    }
    last = line;
  }
  return std::string(last);
}

}  // namespace

std::string lastSqlState(std::string_view message) {
  // Severity, two spaces, five code characters, a colon: "FATAL:  3D000: ...".
  std::string found;
  for (std::size_t at = message.find(":  "); at != std::string_view::npos; at = message.find(":  ", at + 1)) {
    std::string_view code = message.substr(at + 3, 6);
    if (code.size() == 6 && code[5] == ':' && std::all_of(code.begin(), code.end() - 1, isSqlStateChar)) {
      found = std::string(code.substr(0, 5));
    }
  }
  return found;
}

Error classifyConnectFailure(const ConnectFailure& failure, const TeamSetting& setting) {
  std::string state = lastSqlState(failure.message);
  if (state == "28P01") return Error{std::string(kTeamPasswordRefused)};
  if (state == "3D000") return errorf("团队服务器上没有数据库 %q", setting.dbname);
  if (state == "28000") return errorf("团队服务器不接受用户 %q 的连接", setting.user);
  // Starting up, shutting down, or in recovery: the server is there but not serving yet.
  if (state == "57P03" || state == "57P01") return teamServerUnreachable();
  if (failure.needsPassword) return Error{std::string(kTeamPasswordMissing)};
  if (failure.timedOut || failure.stage <= ConnectStage::connected) return teamServerUnreachable();
  if (failure.stage == ConnectStage::encryption) {
    return errorf("与团队服务器的加密连接失败：%s", lastLine(failure.message));
  }
  return errorf("连接团队服务器失败：%s", lastLine(failure.message));
}

}  // namespace tb
