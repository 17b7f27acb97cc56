#pragma once
// The messages of the team server's failures that a user reads, each its own sentence so
// that the interface can show what to do about it.
// Thread safety: pure functions.

#include <string_view>

#include "support/result.h"

namespace tb {

inline constexpr std::string_view kTeamServerUnreachable = "团队服务器无法连接";
inline constexpr std::string_view kTeamServerTimedOut = "团队服务器响应超时";
inline constexpr std::string_view kTeamPasswordRefused = "团队服务器拒绝了密码";
inline constexpr std::string_view kTeamPasswordMissing = "团队服务器需要密码，但没有找到保存的密码";

// The server cannot be reached (down, unreachable, or gone during a call). Passing: a later
// call may connect again.
Error teamServerUnreachable();

bool isTeamServerUnreachable(const Error& error);

// "<what>: <cause>", except that an unreachable server keeps its own message, so every call
// reports it the same way.
Error teamErrorIn(std::string_view what, const Error& cause);

}  // namespace tb
