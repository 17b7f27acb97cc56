#pragma once
// The DeepSeek chat-completions client: one JSON-mode request per extraction, with the
// document or customer system prompt, then the repairs of ai_extraction.h.
// The credential is kept in memory only: never logged, shown, written or put into a message.
// Thread safety: const methods may run on any number of threads at once.

#include <chrono>
#include <stop_token>
#include <string>
#include <string_view>

#include "extraction/recognition_records.h"
#include "support/result.h"

namespace tb {

inline constexpr std::string_view kDefaultDeepSeekEndpoint =
    "https://api.deepseek.com/chat/completions";
inline constexpr std::string_view kDefaultDeepSeekModel = "deepseek-chat";
inline constexpr std::chrono::seconds kDeepSeekTimeout{105};
inline constexpr std::size_t kMaxDeepSeekAnswerBytes = 2 * 1024 * 1024;

struct DeepSeekSettings {
  std::string endpoint;  // full URL of the chat-completions endpoint
  std::string apiKey;    // bearer credential; empty: nothing is ever sent
  std::string model;

  // DEEPSEEK_ENDPOINT (default kDefaultDeepSeekEndpoint), DEEPSEEK_API_KEY and
  // DEEPSEEK_MODEL (default kDefaultDeepSeekModel), each with white space trimmed.
  static DeepSeekSettings fromEnvironment();
};

class DeepSeekService {
 public:
  // `timeout` bounds each request as a whole; only tests shorten it.
  explicit DeepSeekService(DeepSeekSettings settings,
                           std::chrono::milliseconds timeout = kDeepSeekTimeout);

  // Document fields for one of the six tools. Errors: "unknown document tool %q", the
  // round-trip errors of chatContent, and those of documentResultFromContent.
  Result<RecognitionResult> recognize(std::string_view toolId, std::string_view text,
                                      std::stop_token stop = {}) const;

  // A customer profile; `mode` is "new" or "communication", else
  // "unknown customer recognition mode %q".
  Result<CustomerRecognitionResult> recognizeCustomer(std::string_view mode,
                                                      std::string_view text,
                                                      std::stop_token stop = {}) const;

  // One round trip: the first choice's message content as the model wrote it. Fails
  // without sending anything when the credential or the trimmed text is empty. Errors:
  // "create DeepSeek request: %w", "DeepSeek request failed: %w",
  // "read DeepSeek response: %w", "DeepSeek returned HTTP %d",
  // "decode DeepSeek response: %w", "DeepSeek response contains no choices".
  Result<std::string> chatContent(std::string_view systemPrompt, std::string_view userText,
                                  std::stop_token stop = {}) const;

  const std::string& model() const { return settings_.model; }
  const std::string& endpoint() const { return settings_.endpoint; }

 private:
  DeepSeekSettings settings_;
  std::chrono::milliseconds timeout_;
};

}  // namespace tb
