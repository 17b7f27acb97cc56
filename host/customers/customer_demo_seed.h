#pragma once
// The demonstration customers a new customer book starts with, in insertion order: four
// demonstration customers and ten showcase customers. Their people, telephone numbers,
// e-mail addresses and web sites are invented (reserved example domains); the interface's
// browser mode shows the same people. Every amount is in US dollars, a customer's expected
// purchase as well as its quotations and orders.
// Thread safety: pure function.

#include <vector>

#include "customers/customer_record.h"
#include "support/timestamps.h"

namespace tb {

// The version the seed marks a customer book with once it holds these customers.
constexpr int kCustomerDemoSeedVersion = 2;

// `seededAt` dates the showcase quotations (its UTC year and month).
std::vector<CustomerRecord> demoCustomers(SystemTime seededAt);

}  // namespace tb
