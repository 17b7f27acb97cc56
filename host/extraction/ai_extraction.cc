/*
 * Turns the model's answer into a typed result through a fixed chain: strip the fence, normalise
 * the JSON, decode, sanitise, then recover from the pasted text. Documents and customers take the
 * same path with their own helpers, and only the normalising and decoding steps can end it with an
 * error.
 */
#include "extraction/ai_extraction.h"

#include "extraction/extraction_normalize.h"
#include "extraction/extraction_recovery.h"
#include "extraction/extraction_sanitize.h"
#include "support/errors.h"

namespace tb {

Result<RecognitionResult> documentResultFromContent(std::string_view toolId,
                                                    std::string_view pastedText,
                                                    std::string_view content) {
  auto normalized = normalizeDocumentJson(removeCodeFence(content));
  if (!normalized.ok()) return errorf("normalize DeepSeek document data: %w", normalized.error());
  auto result = decodeRecognitionResult(*normalized);
  if (!result.ok()) return errorf("DeepSeek returned invalid structured data: %w", result.error());
  // Sanitising precedes recovery, so recovery works on the cleaned fields and what it fills in is
  // not sanitised again here.
  result->fields = sanitizeDocumentFields(result->fields);
  recoverDocumentFields(toolId, pastedText, result->fields);
  return result;
}

Result<CustomerRecognitionResult> customerResultFromContent(std::string_view pastedText,
                                                            std::string_view content) {
  // Decoding relies on the types this step has put right, so the two cannot be swapped.
  auto normalized = normalizeCustomerJson(removeCodeFence(content));
  if (!normalized.ok()) return errorf("normalize DeepSeek customer data: %w", normalized.error());
  auto result = decodeCustomerRecognitionResult(*normalized);
  if (!result.ok()) return errorf("DeepSeek returned invalid structured data: %w", result.error());
  sanitizeCustomerResult(*result);
  recoverCustomerResult(pastedText, *result);
  return result;
}

}  // namespace tb
