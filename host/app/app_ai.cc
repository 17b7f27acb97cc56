/*
 * Forwards the two recognition operations to the DeepSeek service, together with a stop token from
 * lifetime_. shutdown() requests the stop on that shared source, so a request still running is cut
 * short, and one begun afterwards finds the stop already requested.
 */
#include "app/app.h"

namespace tb {

// A call ends with the client's time-out, or at once when the program shuts down.
Result<RecognitionResult> App::RecognizeDocument(const std::string& toolId,
                                                 const std::string& text) {
  return deepSeek_.recognize(toolId, text, lifetime_.get_token());
}

Result<CustomerRecognitionResult> App::RecognizeCustomer(const std::string& mode,
                                                         const std::string& text) {
  return deepSeek_.recognizeCustomer(mode, text, lifetime_.get_token());
}

void App::bindAiOperations(OperationTable& table) {
  // Registered with false like the one below: recognition needs no window, so a page in serve mode
  // can call it.
  table.add("RecognizeDocument", false,
            bindArguments<std::string, std::string>(
                [this](const std::string& toolId, const std::string& text) {
                  return RecognizeDocument(toolId, text);
                }));
  table.add("RecognizeCustomer", false,
            bindArguments<std::string, std::string>(
                [this](const std::string& mode, const std::string& text) {
                  return RecognizeCustomer(mode, text);
                }));
}

}  // namespace tb
