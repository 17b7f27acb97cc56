/*
 * Sends one extraction request to the chat endpoint and returns the typed result. recognize and
 * recognizeCustomer check their selector, build the system prompt and call chatContent, which
 * posts the request and extracts the answer text; that text then goes to ai_extraction.h together
 * with the user's original text. Each stage returns its error at once, so a failed request never
 * reaches the repairs. The settings are fixed at construction and only read afterwards.
 */
#include "extraction/deepseek.h"

#include <cstdlib>

#include "config/document_titles.h"
#include "extraction/ai_extraction.h"
#include "extraction/deepseek_prompts.h"
#include "net/http_client.h"
#include "support/errors.h"
#include "support/json.h"
#include "support/text_trim.h"

namespace tb {

namespace {

// An unset variable and one holding only white space both give "", so callers have a single case
// to test.
std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(trimSpace(value)) : std::string();
}

// JSON mode makes the model answer with a JSON object, which the normalisers need. Temperature 0
// keeps the answers to the same text as steady as the model allows.
std::string requestBody(const std::string& model, std::string_view systemPrompt,
                        std::string_view userText) {
  Json body = Json::object();
  body["model"] = model;
  body["messages"] = Json::array({
      Json::object({{"role", "system"}, {"content", std::string(systemPrompt)}}),
      Json::object({{"role", "user"}, {"content", std::string(userText)}}),
  });
  body["response_format"] = Json::object({{"type", "json_object"}});
  body["temperature"] = 0;
  return encodeJson(body);
}

// The first choice's message content; "" when the message or its content is null.
Result<std::string> firstChoiceContent(const std::string& body) {
  auto parsed = parseJsonStrict(body);
  if (!parsed.ok()) return errorf("decode DeepSeek response: %w", parsed.error());
  const Json& root = *parsed;
  // null passes here, as it does for the members below, and is treated as an absent value rather
  // than a wrong type.
  if (!root.is_object() && !root.is_null()) {
    return Error{"decode DeepSeek response: expected a JSON object"};
  }
  const Json* choices = findField(root, "choices");
  if (choices && !choices->is_null() && !choices->is_array()) {
    return Error{"decode DeepSeek response: choices: expected a list"};
  }
  // Every choice is checked although only the first is used, so a wrong type in a later one fails
  // the whole reply. The conditional yields a copy of the list, so pointers found inside the loop
  // must not outlive it; the first message is looked up again below.
  for (const Json& choice : choices && choices->is_array() ? *choices : Json::array()) {
    if (!choice.is_object() && !choice.is_null()) {
      return Error{"decode DeepSeek response: choices: expected a list of objects"};
    }
    const Json* message = findField(choice, "message");
    if (message && !message->is_object() && !message->is_null()) {
      return Error{"decode DeepSeek response: message: expected an object"};
    }
    // A numeric role is an error even though the role is never used; a missing or null one is
    // accepted.
    for (const char* key : {"role", "content"}) {
      const Json* text = message ? findField(*message, key) : nullptr;
      if (text && !text->is_string() && !text->is_null()) {
        return errorf("decode DeepSeek response: message.%s: expected a string", key);
      }
    }
  }
  // An absent, null or empty list ends here, which also guarantees that front() below has an
  // element.
  if (!choices || !choices->is_array() || choices->empty()) {
    return Error{"DeepSeek response contains no choices"};
  }
  const Json* message = findField(choices->front(), "message");
  const Json* content = message ? findField(*message, "content") : nullptr;
  return content && content->is_string() ? content->get<std::string>() : std::string();
}

}  // namespace

// Defaults replace a blank endpoint or model, but a blank key stays empty and is left for
// chatContent to refuse at the time of a request.
DeepSeekSettings DeepSeekSettings::fromEnvironment() {
  DeepSeekSettings settings{environmentValue("DEEPSEEK_ENDPOINT"),
                            environmentValue("DEEPSEEK_API_KEY"),
                            environmentValue("DEEPSEEK_MODEL")};
  if (settings.endpoint.empty()) settings.endpoint = kDefaultDeepSeekEndpoint;
  if (settings.model.empty()) settings.model = kDefaultDeepSeekModel;
  return settings;
}

DeepSeekService::DeepSeekService(DeepSeekSettings settings, std::chrono::milliseconds timeout)
    : settings_(std::move(settings)), timeout_(timeout) {}

// The order of checks decides the message: with both key and text missing, the key is reported.
Result<std::string> DeepSeekService::chatContent(std::string_view systemPrompt,
                                                 std::string_view userText,
                                                 std::stop_token stop) const {
  const std::string_view key = trimSpace(settings_.apiKey);
  if (key.empty()) {
    return Error{"未配置 DeepSeek Key，请先设置 DEEPSEEK_API_KEY 后再使用 AI 功能。"};
  }
  // The trimmed text is what gets sent, while the callers keep the untrimmed one for recovery.
  const std::string_view text = trimSpace(userText);
  if (text.empty()) return Error{"AI 识别内容不能为空"};

  HttpRequest request;
  request.method = "POST";
  request.url = settings_.endpoint;
  request.headers = {{"Authorization", "Bearer " + settings_.apiKey},
                     {"Content-Type", "application/json"}};
  request.body = requestBody(settings_.model, systemPrompt, text);
  request.timeout = timeout_;
  request.maxBodyBytes = kMaxDeepSeekAnswerBytes;
  request.stop = std::move(stop);
  HttpReply reply = httpRequest(request);
  // The stage tells how far the exchange got, and only done leaves a status and body to examine.
  switch (reply.stage) {
    case HttpReply::Stage::create: return errorf("create DeepSeek request: %w", reply.error);
    case HttpReply::Stage::send: return errorf("DeepSeek request failed: %w", reply.error);
    case HttpReply::Stage::read: return errorf("read DeepSeek response: %w", reply.error);
    case HttpReply::Stage::done: break;
  }
  // 200 to 299 count as success, so 302 and 429 both end here, with the status alone in the
  // message and the body left out.
  if (reply.status < 200 || reply.status > 299) {
    return errorf("DeepSeek returned HTTP %d", reply.status);
  }
  auto content = firstChoiceContent(reply.body);
  if (!content.ok()) return content.error();
  return content;
}

Result<RecognitionResult> DeepSeekService::recognize(std::string_view toolId,
                                                     std::string_view text,
                                                     std::stop_token stop) const {
  // The prompt would take any id as given, so an unknown one is refused before a request is spent
  // on it.
  if (!isKnownTool(toolId)) return errorf("unknown document tool %q", toolId);
  auto content = chatContent(documentSystemPrompt(toolId), text, std::move(stop));
  if (!content.ok()) return content.error();
  // The original text goes along so that fields can be recovered from what the user pasted.
  return documentResultFromContent(toolId, text, *content);
}

Result<CustomerRecognitionResult> DeepSeekService::recognizeCustomer(std::string_view mode,
                                                                     std::string_view text,
                                                                     std::stop_token stop) const {
  // These two modes are compared exactly, so "New" or an empty mode is refused before anything is
  // sent.
  if (mode != "new" && mode != "communication") {
    return errorf("unknown customer recognition mode %q", mode);
  }
  auto content = chatContent(customerSystemPrompt(mode), text, std::move(stop));
  if (!content.ok()) return content.error();
  return customerResultFromContent(text, *content);
}

}  // namespace tb
