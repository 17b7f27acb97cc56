// The host's JSON records as they cross the bridge, unchanged.

export interface BrandConfig {
  tenantCode: string;
  nameZh: string;
  nameEn: string;
  shortMark: string;
  logoUrl: string;
  themeId: string;
  showCooperation: boolean;
  updateChannel: string;
}

export type RelationType = "duplicate" | "conversion";

export interface LaunchContext {
  mode: "main" | "document";
  toolId?: string;
  recordId?: string;
  sourceRecordId?: string;
  relationType?: string;
}

export interface UpdateCheckResult {
  currentVersion: string;
  latestVersion: string;
  available: boolean;
  mandatory: boolean;
  publishedAt: string;
  downloadSize: number;
  releaseNotes: string[] | null;
  // The system's package manager updates this install; absent from older hosts.
  packageManaged?: boolean;
}

export type DesktopPlatform = "linux" | "windows";

export interface DesktopIntegration {
  platform: DesktopPlatform;
  // The desktop's log-in entry for this program exists and is active.
  launchAtStartup: boolean;
}

export interface UpdateReadyResult {
  version: string;
  size: number;
}

export interface ExchangeRateSnapshot {
  base: string;
  cached: boolean;
  rates: Record<string, number>;
  source: string;
  updatedAt: string;
}

export type WindowMode = "idle" | "expanded";

export interface DocumentRecord {
  id: string;
  version: number;
  toolId: string;
  documentNumber: string;
  customerId: string;
  customerName: string;
  currency: string;
  amount: number;
  status: string;
  sourceDocumentId?: string;
  relationType?: string;
  payload: string;
  createdAt: string;
  updatedAt: string;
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

export interface ProductQuestion {
  id: string;
  question: string;
  answer: string;
}

export interface ProductAsset {
  id: string;
  productId: string;
  kind: string;
  name: string;
  mimeType: string;
  size: number;
  managedPath?: string;
  createdAt: string;
}

export interface ProductRecord {
  id: string;
  sku: string;
  name: string;
  englishName: string;
  category: string;
  material: string;
  unit: string;
  hsCode: string;
  currency: string;
  referencePrice: number;
  moq: number;
  supplyLink: string;
  productLength: number;
  productWidth: number;
  productHeight: number;
  productWeight: number;
  packageLength: number;
  packageWidth: number;
  packageHeight: number;
  netWeight: number;
  grossWeight: number;
  unitsPerCarton: number;
  packagingMethod: string;
  cartonMark: string;
  salesPitch: string;
  notes: string;
  questions: ProductQuestion[];
  assets: ProductAsset[];
  createdAt: string;
  updatedAt: string;
}

export interface RecognitionResult {
  fields: Record<string, unknown>;
  warnings: string[];
}

export interface CustomerRecognitionFields {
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
  stage: string;
  dealProbability: number | null;
  estimatedPurchaseAmount: number | null;
  currency: string;
  followUpPriority: string;
  expectedCloseWindow: string;
  repurchaseProbability: number | null;
  nextFollowUpLabel: string;
  customerValue: string;
  riskLevel: string;
  coreProduct: string;
  estimatedQuantity: string;
  targetDelivery: string;
  tradeTerm: string;
  concerns: CustomerConcern[] | null;
}

export interface CustomerRecognitionResult {
  fields: CustomerRecognitionFields;
  communication: { occurredAt: string; channel: string; title: string; summary: string };
  analysis: { title: string; summary: string; dealProbability: number | null };
  warnings: string[];
}
