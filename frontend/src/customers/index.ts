// The customer model that other features (documents, home, orders) build on: the customer
// and order records and their operations.
export { demoCustomers } from "./demoCustomers";
export { customerDisplayName, UNNAMED_CUSTOMER } from "./displayName";
export { ALL_CUSTOMERS, filterCustomers } from "./filterCustomers";
export type { CustomerFilter, FollowUpFilter } from "./filterCustomers";
export { customerSummary, HIGH_PROBABILITY } from "./customerSummary";
export type { CustomerSummary } from "./customerSummary";
export { describeFollowUp, relativeDayText } from "./followUpDescription";
export type { FollowUpDescription } from "./followUpDescription";
export {
  addedToTodaysFollowUps,
  withCommunication,
  withFollowUp,
  withFollowUpCompleted,
} from "./followUpLabels";
export { CONTACT_FIELDS, newCustomerRecord } from "./newCustomerRecord";
export type { ContactField, CustomerContactFields } from "./newCustomerRecord";
export { normalizeCustomer } from "./normalizeCustomer";
export { matchKey, phoneKey } from "./possibleDuplicate";
export { CUSTOMER_SEARCH_LIMIT, searchCustomers } from "./customerSearch";
export { isPinned, pinnedFirst } from "./pinnedFirst";
export { relativeLabelValue } from "./relativeLabelValue";
export { customerSortValue, sortCustomers } from "./sortCustomers";
export type { CustomerSortKey, SortDirection } from "./sortCustomers";
export {
  CUSTOMER_STAGES,
  CUSTOMER_VALUES,
  FOLLOW_UP_PRIORITIES,
  isUrgentPriority,
  priorityRank,
  RISK_LEVELS,
  stageRank,
  URGENT_PRIORITIES,
} from "./vocabularies";
export type { CustomerStage, FollowUpPriority } from "./vocabularies";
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
