#pragma once
// The answer of ListCustomers (encodeCustomers of the book, oldest first) assembled from the
// stored payloads, knowing where each customer's text sits in it. The next answer reuses the
// text of every customer whose payload has not changed by a byte and decodes only the others,
// so a book where one customer changed costs one decode, not one for each customer.
// Each text is encodeCustomer(decodeCustomer(payload)): payloads in another form (spacing,
// key order, unknown keys) are answered exactly as decoding and encoding them answers.
// Thread safety: an answer is immutable once built; a builder belongs to one thread.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "support/result.h"

namespace tb {

class CustomerListAnswer {
 public:
  class Builder;

  // The JSON array, as encodeCustomers writes it.
  const std::shared_ptr<const std::string>& json() const { return json_; }

 private:
  struct Text {
    std::size_t offset = 0, length = 0;      // in json_
    std::optional<std::string> storedPayload;  // when the stored payload is not the text itself
  };

  // The customer's text when `payload` is what it was built from.
  std::optional<std::string_view> reusable(std::string_view id, std::string_view payload) const;

  std::shared_ptr<const std::string> json_;
  std::unordered_map<std::string, Text> texts_;  // by customer id
};

class CustomerListAnswer::Builder {
 public:
  // `previous` (may be null) lends the texts of unchanged customers; it must outlive the
  // builder.
  Builder(const CustomerListAnswer* previous, std::size_t customers);

  // Appends the customer stored under `id` with `payload`. Error: "decode customer: %w",
  // after which the builder is of no further use.
  Status add(std::string_view id, std::string_view payload);
  CustomerListAnswer finish() &&;

 private:
  const CustomerListAnswer* previous_;
  std::string json_;
  std::unordered_map<std::string, Text> texts_;
};

}  // namespace tb
