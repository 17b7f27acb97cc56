// Hostile model answers and pasted texts through the whole customer repair path: fence
// removal, normalisation, decoding, sanitising and recovery. Input: "<pasted text>\0<content>".

#include <cstdlib>

#include "extraction/ai_extraction.h"
#include "fuzz_input.h"
#include "support/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tb::fuzz::Input input = tb::fuzz::splitInput(data, size);
  auto result = tb::customerResultFromContent(input.pastedText, input.content);
  if (!result.ok()) return 0;
  const auto& fields = result->fields;
  // The sanitiser's promises.
  for (const auto& probability :
       {fields.dealProbability, fields.repurchaseProbability, result->analysis.dealProbability}) {
    if (probability && (*probability < 1 || *probability > 100)) std::abort();
  }
  if (fields.concerns && fields.concerns->size() > 8) std::abort();
  const std::string encoded = tb::encodeJson(tb::toJson(*result));
  if (!tb::parseJsonStrict(encoded).ok()) std::abort();
  return 0;
}
