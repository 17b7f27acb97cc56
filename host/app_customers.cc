// The customer book and order operations of the application object: each opens its store
// lazily and forwards; binding an order looks the customer up first.

#include <vector>

#include "app.h"
#include "support/timestamps.h"

namespace tb {

// Copes with three separate failures: a store that does not open, a list that cannot be read, and
// an id that matches nobody. The order id is not checked here but handed to the order store.
Result<OrderRecord> App::BindOrderCustomer(const std::string& orderId,
                                           const std::string& customerId) {
  auto customers = customerDatabase();
  if (!customers.ok()) return customers.error();
  auto list = customers.value()->List();
  if (!list.ok()) return list.error();
  // Points into the vector held by `list`, which therefore has to stay in scope until BindCustomer
  // has been called.
  const CustomerRecord* customer = nullptr;
  for (const CustomerRecord& candidate : list.value()) {
    if (candidate.id == customerId) {
      customer = &candidate;
      break;
    }
  }
  // Comes before the order database is opened, so an unknown customer id never reaches the orders.
  if (customer == nullptr) return Error{"customer not found"};
  auto orders = orderDatabase();
  if (!orders.ok()) return orders.error();
  return orders.value()->BindCustomer(orderId, *customer, nowUtc());
}

// Registers each operation under the name its caller uses, with bindArguments given the argument
// types. The outer lambdas capture `this`, so the table must not be called after the App is gone.
// The inner ones borrow the arguments by reference, which relies on onStore running them before it
// returns.
void App::bindCustomerOperations(OperationTable& table) {
  using Record = const CustomerRecord&;
  table.add("ListOrders", false, bindArguments<>([this] {
              return onStore(orderDatabase(), [](OrderStore& s) { return s.List(); });
            }));
  table.add(
      "ListOrdersByCustomer", false, bindArguments<std::string>([this](const std::string& id) {
        return onStore(orderDatabase(), [&](OrderStore& s) { return s.ListByCustomerID(id); });
      }));
  table.add("SaveOrder", false, bindArguments<OrderRecord>([this](const OrderRecord& order) {
              // The time is read inside the callback, when the store is about to save, and not
              // when the operation is registered. Unbinding does the same.
              return onStore(orderDatabase(),
                             [&](OrderStore& s) { return s.Save(order, nowUtc()); });
            }));
  table.add("BindOrderCustomer", false,
            bindArguments<std::string, std::string>(
                [this](const std::string& order, const std::string& customer) {
                  // Goes through the member function and not onStore, because this operation needs
                  // both databases.
                  return BindOrderCustomer(order, customer);
                }));
  table.add("UnbindOrderCustomer", false, bindArguments<std::string>([this](const std::string& id) {
              return onStore(orderDatabase(),
                             [&](OrderStore& s) { return s.UnbindCustomer(id, nowUtc()); });
            }));
  table.add("ListCustomers", false, bindArguments<>([this] {
              // The return type is spelled out because the two returns differ, an error and an
              // EncodedJson, and a lambda cannot deduce one type from them. The store hands over
              // finished JSON text, which is moved into the wrapper instead of being built from
              // records here.
              return onStore(customerDatabase(), [](CustomerStore& s) -> Result<EncodedJson> {
                auto json = s.ListJson();
                if (!json.ok()) return json.error();
                return EncodedJson{std::move(json).value()};
              });
            }));
  // This and the three saves after it accept the same CustomerRecord and differ just in the store
  // method they call, so the operation name chosen by the caller decides which kind of save takes
  // place.
  table.add("SaveCustomerContact", false, bindArguments<CustomerRecord>([this](Record r) {
              return onStore(customerDatabase(),
                             [&](CustomerStore& s) { return s.SaveContact(r); });
            }));
  table.add("SaveCustomerAIRecord", false, bindArguments<CustomerRecord>([this](Record r) {
              return onStore(customerDatabase(),
                             [&](CustomerStore& s) { return s.SaveAIRecord(r); });
            }));
  table.add("SaveCustomerWorkflowRecord", false, bindArguments<CustomerRecord>([this](Record r) {
              return onStore(customerDatabase(),
                             [&](CustomerStore& s) { return s.SaveWorkflowRecord(r); });
            }));
  table.add("SaveCustomerQuoteRecord", false, bindArguments<CustomerRecord>([this](Record r) {
              return onStore(customerDatabase(),
                             [&](CustomerStore& s) { return s.SaveQuoteRecord(r); });
            }));
  table.add("DeleteCustomer", false, bindArguments<std::string>([this](const std::string& id) {
              return onStore(customerDatabase(),
                                   [&](CustomerStore& s) { return s.Delete(id); });
            }));
}

}  // namespace tb
