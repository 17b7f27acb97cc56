// The customer and order records as they cross the bridge, unchanged.

export interface CustomerFollowUp {
  scheduledAt: string;
  note: string;
  completedAt: string;
}

export interface CustomerConcern {
  label: string;
  status: string;
}

export interface CustomerCommunication {
  id: string;
  occurredAt: string;
  channel: string;
  title: string;
  summary: string;
  originalContent: string;
  aiSummary: string;
  note: string;
}

export interface CustomerQuote {
  id: string;
  code: string;
  issuedAt: string;
  products: string;
  amount: number;
  currency: string;
  tradeTerm: string;
  status: string;
}

export interface CustomerOrder {
  id: string;
  code: string;
  orderedAt: string;
  amount: number;
  currency: string;
  status: string;
}

export interface CustomerAIAnalysis {
  id: string;
  analyzedAt: string;
  title: string;
  summary: string;
  dealProbability: number | null;
}

export interface CustomerRecord {
  id: string;
  company: string;
  country: string;
  contactName: string;
  jobTitle: string;
  phone: string;
  email: string;
  whatsapp: string;
  wechat: string;
  alibabaAccount: string;
  website: string;
  address: string;
  source: string;
  notes: string;
  pinnedAt: string;
  stage: string;
  dealProbability: number | null;
  estimatedPurchaseAmount: number | null;
  currency: string;
  followUpPriority: string;
  expectedCloseWindow: string;
  orderCount: number;
  cumulativeRevenue: number;
  repurchaseProbability: number | null;
  lastContactLabel: string;
  nextFollowUpLabel: string;
  followUp: CustomerFollowUp | null;
  customerValue: string;
  riskLevel: string;
  coreProduct: string;
  estimatedQuantity: string;
  targetDelivery: string;
  tradeTerm: string;
  concerns: CustomerConcern[];
  communications: CustomerCommunication[];
  quotes: CustomerQuote[];
  orders: CustomerOrder[];
  aiHistory: CustomerAIAnalysis[];
  createdAt: string;
  updatedAt: string;
}

// What the AI may fill in: record fields of the same names and types, except that it may
// leave the concerns out (null).
export type CustomerRecognitionFields = Pick<
  CustomerRecord,
  | "company"
  | "country"
  | "contactName"
  | "jobTitle"
  | "phone"
  | "email"
  | "whatsapp"
  | "wechat"
  | "alibabaAccount"
  | "website"
  | "address"
  | "source"
  | "notes"
  | "stage"
  | "dealProbability"
  | "estimatedPurchaseAmount"
  | "currency"
  | "followUpPriority"
  | "expectedCloseWindow"
  | "repurchaseProbability"
  | "nextFollowUpLabel"
  | "customerValue"
  | "riskLevel"
  | "coreProduct"
  | "estimatedQuantity"
  | "targetDelivery"
  | "tradeTerm"
> & { concerns: CustomerConcern[] | null };

export interface CustomerRecognitionResult {
  fields: CustomerRecognitionFields;
  communication: { occurredAt: string; channel: string; title: string; summary: string };
  analysis: { title: string; summary: string; dealProbability: number | null };
  warnings: string[];
}

export interface OrderRecord {
  id: string;
  orderNumber: string;
  status: string;
  amount: number;
  currency: string;
  customerId: string;
  customerName: string;
  customerSnapshot: string;
  payload: string;
  createdAt: string;
  updatedAt: string;
}
