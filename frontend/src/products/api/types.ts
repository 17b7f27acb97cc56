// The product records as they cross the bridge, unchanged.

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
