#include "app.h"

namespace tb {

// The framework offers no cancellation of a bound operation, so a call is bounded by the
// client's time-out alone.
Result<RecognitionResult> App::RecognizeDocument(const std::string& toolId,
                                                 const std::string& text) {
  return deepSeek_.recognize(toolId, text);
}

Result<CustomerRecognitionResult> App::RecognizeCustomer(const std::string& mode,
                                                         const std::string& text) {
  return deepSeek_.recognizeCustomer(mode, text);
}

void App::bindAiOperations(OperationTable& table) {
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
