#pragma once
// Telling why a connection to the team server failed, from how far the attempt got and what
// the server answered, so that each cause gets its own message. The server's answer is read
// by its SQLSTATE code, which no translation of the server's or libpq's texts changes.
// Thread safety: pure functions.

#include <string>
#include <string_view>

#include "support/result.h"
#include "team/team_setting.h"

namespace tb {

// How far an attempt got, in order.
enum class ConnectStage {
  beforeServer,  // no connection to the server's socket yet
  connected,     // the socket connected, nothing answered yet
  encryption,    // TLS negotiation or handshake under way
  answered,      // the server answered the start-up (authentication and after)
};

struct ConnectFailure {
  ConnectStage stage = ConnectStage::beforeServer;
  bool timedOut = false;
  bool needsPassword = false;  // the server asked for a password that none of ours gave
  std::string message;         // libpq's text, with SQLSTATE codes (verbose)
};

// The SQLSTATE code of the last server error in a verbose libpq message
// ("FATAL:  28P01: password ..."); empty when there is none.
std::string lastSqlState(std::string_view message);

// The message for the failure:
//   unreachable (no answer, timed out, or the server starting or stopping): "团队服务器无法连接"
//   password refused (28P01): kTeamPasswordRefused
//   password needed but none saved: kTeamPasswordMissing
//   database missing (3D000): "团队服务器上没有数据库 <dbname quoted>"
//   user refused (28000: no such role, or no entry allows it): "团队服务器不接受用户 <user quoted> 的连接"
//   TLS failure: "与团队服务器的加密连接失败：<libpq's last line>"
//   anything else: "连接团队服务器失败：<libpq's last line>"
Error classifyConnectFailure(const ConnectFailure& failure, const TeamSetting& setting);

}  // namespace tb
