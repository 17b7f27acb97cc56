#pragma once
// The two system prompts sent to the chat model: document fields for one tool, and a
// customer profile with a sales analysis. Lines are separated by a single line feed.
// Thread safety: pure functions.

#include <string>
#include <string_view>

namespace tb {

// `toolId` is written into the prompt as given; the tool's own instruction is added for the
// six known tools (none for any other id, which callers refuse before asking).
std::string documentSystemPrompt(std::string_view toolId);

// `mode` is "new" or "communication"; written into the prompt as given.
std::string customerSystemPrompt(std::string_view mode);

}  // namespace tb
