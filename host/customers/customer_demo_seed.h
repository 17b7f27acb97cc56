#pragma once
// The demonstration customers a new customer book starts with, in insertion order: four
// demonstration customers and ten showcase customers. Their people, telephone numbers,
// e-mail addresses and web sites are invented (reserved example domains); the interface's
// browser mode shows the same people. Every amount is in US dollars, a customer's expected
// purchase as well as its quotations and orders.
// Thread safety: pure function.

#include <vector>

#include "customers/customer_record.h"
#include "storage/demo_calendar.h"

namespace tb {

// The version the seed marks a customer book with once it holds these customers.
constexpr int kCustomerDemoSeedVersion = 2;

// Every date of the customers, their labels ("明天", "8月02日") and the codes that carry a day
// ("QT-260726") are counted from the local day of `seeded`.
std::vector<CustomerRecord> demoCustomers(const SeedMoment& seeded);

}  // namespace tb
