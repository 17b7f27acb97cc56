// The customer book's one door. Other features (documents, home, orders) build on its model:
// the customer and order records and their operations; the application mounts its page.
export { demoCustomers } from "./model/demoCustomers";
export { customerDisplayName, UNNAMED_CUSTOMER } from "./model/displayName";
export { ALL_CUSTOMERS, filterCustomers } from "./list/filterCustomers";
export type { CustomerFilter, FollowUpFilter } from "./list/filterCustomers";
export { customerSummary, HIGH_PROBABILITY } from "./list/customerSummary";
export type { CustomerSummary } from "./list/customerSummary";
export { describeFollowUp, relativeDayText } from "./follow-ups/followUpDescription";
export type { FollowUpDescription } from "./follow-ups/followUpDescription";
export {
  addedToTodaysFollowUps,
  withCommunication,
  withFollowUp,
  withFollowUpCompleted,
} from "./follow-ups/followUpLabels";
export { CONTACT_FIELDS, newCustomerRecord } from "./model/newCustomerRecord";
export type { ContactField, CustomerContactFields } from "./model/newCustomerRecord";
export { normalizeCustomer } from "./model/normalizeCustomer";
export { matchKey, phoneKey } from "./model/possibleDuplicate";
export { CUSTOMER_SEARCH_LIMIT, searchCustomers } from "./model/customerSearch";
export { isPinned, pinnedFirst } from "./list/pinnedFirst";
export { relativeLabelValue } from "./list/relativeLabelValue";
export { customerSortValue, sortCustomers } from "./list/sortCustomers";
export type { CustomerSortKey, SortDirection } from "./list/sortCustomers";
export {
  CUSTOMER_STAGES,
  CUSTOMER_VALUES,
  FOLLOW_UP_PRIORITIES,
  isUrgentPriority,
  priorityRank,
  RISK_LEVELS,
  stageRank,
  URGENT_PRIORITIES,
} from "./model/vocabularies";
export type { CustomerStage, FollowUpPriority } from "./model/vocabularies";
export type {
  CustomerAIAnalysis,
  CustomerCommunication,
  CustomerConcern,
  CustomerFollowUp,
  CustomerOrder,
  CustomerQuote,
  CustomerRecognitionFields,
  CustomerRecognitionResult,
  CustomerRecord,
  OrderRecord,
} from "./api/types";
export { blankCustomer } from "./api/blankCustomer";
export {
  deleteCustomer,
  listCustomers,
  recognizeCustomer,
  saveCustomerAIRecord,
  saveCustomerContact,
  saveCustomerQuoteRecord,
  saveCustomerWorkflowRecord,
} from "./api/customerCalls";
export {
  bindOrderCustomer,
  listOrders,
  listOrdersByCustomer,
  saveOrder,
  unbindOrderCustomer,
} from "./api/orderCalls";
export { customerBrowserAnswers } from "./api/customerCalls";
export { orderBrowserAnswers } from "./api/orderCalls";
// The customer book's page, as the shell mounts it.
export { CustomerWorkspace } from "./components/CustomerWorkspace";
