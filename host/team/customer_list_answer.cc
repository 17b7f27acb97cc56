/*
 * Builds the customer list's JSON text piece by piece and records the offset and length of each
 * piece, so that a later build can copy a piece instead of decoding its payload. The builder asks
 * the previous answer first and decodes only when that has no match; finish closes the array and
 * moves text and index into the answer.
 */
#include "team/customer_list_answer.h"

#include "customers/customer_record.h"
#include "support/errors.h"

namespace tb {

namespace {

// A customer's text is near its payload's length; a little room for more keeps one buffer.
constexpr std::size_t kTypicalCustomerJson = 1100;

}  // namespace

std::optional<std::string_view> CustomerListAnswer::reusable(std::string_view id, std::string_view payload) const {
  auto found = texts_.find(std::string(id));
  if (found == texts_.end()) return std::nullopt;
  const Text& text = found->second;
  std::string_view kept = std::string_view(*json_).substr(text.offset, text.length);
  // A missing storedPayload means that the payload and the text were byte for byte equal, so the
  // text itself serves for the comparison.
  const std::string_view builtFrom = text.storedPayload ? std::string_view(*text.storedPayload) : kept;
  if (builtFrom != payload) return std::nullopt;
  return kept;
}

CustomerListAnswer::Builder::Builder(const CustomerListAnswer* previous, std::size_t customers)
    : previous_(previous) {
  json_.reserve(2 + customers * kTypicalCustomerJson);
  json_ += '[';
  texts_.reserve(customers);
}

Status CustomerListAnswer::Builder::add(std::string_view id, std::string_view payload) {
  // Only the opening bracket is there before the first customer, so a size above 1 calls for a
  // comma.
  if (json_.size() > 1) json_ += ',';
  const std::size_t offset = json_.size();
  std::optional<std::string_view> kept = previous_ ? previous_->reusable(id, payload) : std::nullopt;
  if (kept) {
    json_ += *kept;
  } else {
    auto customer = decodeCustomer(payload);
    if (!customer.ok()) return errorf("decode customer: %w", customer.error());
    appendCustomerJson(json_, customer.value());
  }
  Text text{offset, json_.size() - offset, std::nullopt};
  // Checked for reused texts too, since the next answer compares against this one alone.
  if (std::string_view(json_).substr(offset) != payload) text.storedPayload.emplace(payload);
  texts_.insert_or_assign(std::string(id), std::move(text));
  return okStatus();
}

CustomerListAnswer CustomerListAnswer::Builder::finish() && {
  json_ += ']';
  CustomerListAnswer answer;
  answer.json_ = std::make_shared<const std::string>(std::move(json_));
  answer.texts_ = std::move(texts_);
  return answer;
}

}  // namespace tb
