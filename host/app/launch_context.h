#pragma once
// How this process was launched: the command-line vocabulary of the window roles, the
// LaunchContext the interface reads, and the arguments for starting further windows.
// Thread safety: pure functions.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process_start.h"
#include "support/json.h"
#include "support/result.h"

namespace tb {

struct LaunchContext {
  std::string mode;  // "main" or "document"
  std::string toolId;
  std::string recordId;
  std::string sourceRecordId;
  std::string relationType;
};

// {"mode":...} with the other keys omitted when empty.
Json toJson(const LaunchContext& context);

// Readers of the document flags: the first argument with the flag's prefix counts, its value
// trimmed. Absent flags give empty text. The tool must be a known tool and the relation
// "duplicate" or "conversion" when their flags are present (an empty value included).
Result<std::string> documentToolFromArgs(const Arguments& args);
std::string documentRecordFromArgs(const Arguments& args);
std::string documentSourceFromArgs(const Arguments& args);
Result<std::string> documentRelationFromArgs(const Arguments& args);

// The value of the first "--team=" argument, trimmed (the team setting file that wins over the
// tenant's own); nullopt when there is none.
std::optional<std::string> teamFlagFromArgs(const Arguments& args);
// "--team=" + the setting file's path, for the windows this process starts.
std::string teamProcessArg(std::string_view settingFile);

// The first "--update-health=" value that is an acceptable health path (inside `tempDir`),
// cleaned; empty when there is none.
std::string updateHealthFromArgs(const Arguments& args, std::string_view tempDir);

// launch values = [tool id, record id, source id, relation]; missing entries count as empty.
LaunchContext launchContextForTool(const std::vector<std::string>& launchValues);

Arguments documentToolProcessArgs(std::string_view toolId, std::string_view recordId = {});
Arguments documentDerivativeProcessArgs(std::string_view targetToolId, std::string_view sourceRecordId,
                                        std::string_view relationType);

}  // namespace tb
