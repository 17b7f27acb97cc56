// Hostile model answers and pasted texts through the whole document repair path: fence
// removal, normalisation, decoding, sanitising and recovery. Input: a tool digit, then
// "<pasted text>\0<content>".

#include <array>
#include <cstdlib>
#include <string_view>

#include "extraction/ai_extraction.h"
#include "fuzz_input.h"
#include "support/json.h"

namespace {

constexpr std::array<std::string_view, 6> kTools = {"quotation",          "proforma-invoice",
                                                    "sales-contract",     "commercial-invoice",
                                                    "packing-list",       "margin-guard"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view tool = kTools[data[0] % kTools.size()];
  const tb::fuzz::Input input = tb::fuzz::splitInput(data + 1, size - 1);
  auto result = tb::documentResultFromContent(tool, input.pastedText, input.content);
  if (!result.ok()) return 0;
  // What the interface receives must be an object with an object of fields, and readable.
  if (!result->fields.is_object()) std::abort();
  const std::string encoded = tb::encodeJson(tb::toJson(*result));
  if (!tb::parseJsonStrict(encoded).ok()) std::abort();
  return 0;
}
