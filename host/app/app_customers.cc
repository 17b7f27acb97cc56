// The customer book and order operations of the application object: each opens its store
// lazily and forwards; binding an order looks the customer up first.

#include <vector>

#include "app/app.h"
#include "support/timestamps.h"

namespace tb {

// Takes the customer store first and the order store second, the same order as in
// withStoresClosed(). The customer is read from the store at the time of the call, so the order is
// bound to the stored record and not to data sent by the page.
Result<OrderRecord> App::BindOrderCustomer(const std::string& orderId,
                                           const std::string& customerId) {
  auto customers = customerDatabase();
  if (!customers.ok()) return customers.error();
  auto list = customers.value()->list();
  if (!list.ok()) return list.error();
  // Points into the list and stays valid because the list lives until the function returns and is
  // not changed.
  const CustomerRecord* customer = nullptr;
  for (const CustomerRecord& candidate : list.value()) {
    if (candidate.id == customerId) {
      customer = &candidate;
      break;
    }
  }
  // An unknown id ends here, before the order database is even opened.
  if (customer == nullptr) return Error{"customer not found"};
  auto orders = orderDatabase();
  if (!orders.ok()) return orders.error();
  return orders.value()->bindCustomer(orderId, *customer, nowUtc());
}

// Registering opens no database: each handler asks for its store when it is called, so an opening
// error reaches the caller of that operation and not the start of the program.
void App::bindCustomerOperations(OperationTable& table) {
  using Record = const CustomerRecord&;
  table.add("ListOrders", false, bindArguments<>([this] {
              return onStore(orderDatabase(), [](OrderStore& s) { return s.list(); });
            }));
  table.add(
      "ListOrdersByCustomer", false, bindArguments<std::string>([this](const std::string& id) {
        return onStore(orderDatabase(), [&](OrderStore& s) { return s.listByCustomerId(id); });
      }));
  // The time of the save is taken here, when the call arrives, and is passed beside the order.
  table.add("SaveOrder", false, bindArguments<OrderRecord>([this](const OrderRecord& order) {
              return onStore(orderDatabase(),
                             [&](OrderStore& s) { return s.save(order, nowUtc()); });
            }));
  table.add("BindOrderCustomer", false,
            bindArguments<std::string, std::string>(
                [this](const std::string& order, const std::string& customer) {
                  return BindOrderCustomer(order, customer);
                }));
  // Needs the order id alone, so unlike binding it does not touch the customer store.
  table.add("UnbindOrderCustomer", false, bindArguments<std::string>([this](const std::string& id) {
              return onStore(orderDatabase(),
                             [&](OrderStore& s) { return s.unbindCustomer(id, nowUtc()); });
            }));
  table.add("ListCustomers", false, bindArguments<>([this] {
              // The store delivers the list as JSON text, and EncodedJson passes that text on in
              // place of a list of records. The return type is spelled out because the lambda
              // returns an error on one path and the text on the other.
              return onStore(customerDatabase(), [](CustomerStore& s) -> Result<EncodedJson> {
                auto json = s.listJson();
                if (!json.ok()) return json.error();
                return EncodedJson{std::move(json).value()};
              });
            }));
  // This and the next three operations take the same record type but call different store methods.
  // The operation name alone decides which kind of save is done, so a page must choose the right
  // one.
  table.add("SaveCustomerContact", false, bindArguments<CustomerRecord>([this](Record r) {
              return onStore(customerDatabase(),
                             [&](CustomerStore& s) { return s.saveContact(r); });
            }));
  table.add("SaveCustomerAIRecord", false, bindArguments<CustomerRecord>([this](Record r) {
              return onStore(customerDatabase(),
                             [&](CustomerStore& s) { return s.saveAiRecord(r); });
            }));
  table.add("SaveCustomerWorkflowRecord", false, bindArguments<CustomerRecord>([this](Record r) {
              return onStore(customerDatabase(),
                             [&](CustomerStore& s) { return s.saveWorkflowRecord(r); });
            }));
  table.add("SaveCustomerQuoteRecord", false, bindArguments<CustomerRecord>([this](Record r) {
              return onStore(customerDatabase(),
                             [&](CustomerStore& s) { return s.saveQuoteRecord(r); });
            }));
  // Calls the customer store only; the order store is not opened here.
  table.add("DeleteCustomer", false, bindArguments<std::string>([this](const std::string& id) {
              return onStore(customerDatabase(),
                                   [&](CustomerStore& s) { return s.remove(id); });
            }));
}

}  // namespace tb
