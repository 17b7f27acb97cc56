#pragma once
// A quotation to save and the morning it is saved on, for the document store tests.

#include <chrono>
#include <string>

#include "documents/document_record.h"
#include "support/timestamps.h"

namespace tb::testing {

inline const SystemTime kMorning =
    SystemTime(std::chrono::sys_days{std::chrono::year{2026} / 6 / 1} + std::chrono::hours{8});

inline SystemTime morningPlus(std::chrono::nanoseconds offset) { return kMorning + offset; }

inline DocumentRecord quotation(std::string payload = R"({"number":"QT-20260601-001"})") {
  DocumentRecord record;
  record.toolId = "quotation";
  record.documentNumber = "QT-20260601-001";
  record.customerId = "c-1";
  record.customerName = "Acme Trading";
  record.currency = "USD";
  record.amount = 1250.5;
  record.payload = std::move(payload);
  return record;
}

}  // namespace tb::testing
