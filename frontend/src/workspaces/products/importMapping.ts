// Turns the rows of a product spreadsheet into products: header aliases, name fallbacks and
// the SKU match that makes a row update an existing product.
import type { ProductRecord } from "../../products";
import type { SheetScalar } from "../../foundation/export/sheetTable";
import { blankProduct, UNNAMED_PRODUCT } from "../../products";

// A cell as the import sees it: formula results, rich text and links already flattened.
export type CellScalar = SheetScalar;
export type SheetRow = ReadonlyMap<string, CellScalar>;

type TextField =
  | "sku"
  | "name"
  | "englishName"
  | "category"
  | "material"
  | "unit"
  | "hsCode"
  | "supplyLink"
  | "packagingMethod"
  | "salesPitch"
  | "notes";
type NumberField =
  | "referencePrice"
  | "moq"
  | "productLength"
  | "productWidth"
  | "productHeight"
  | "productWeight"
  | "packageLength"
  | "packageWidth"
  | "packageHeight"
  | "netWeight"
  | "grossWeight"
  | "unitsPerCarton";

export const TEXT_ALIASES: Readonly<Record<TextField, readonly string[]>> = {
  sku: ["SKU", "产品编号", "商品编号", "Product ID"],
  name: ["产品名称", "中文品名", "品名", "Product Name CN"],
  englishName: ["英文品名", "英文名称", "Product Name", "English Name"],
  category: ["分类", "产品分类", "Category"],
  material: ["材质", "Material"],
  unit: ["单位", "Unit"],
  hsCode: ["HS Code", "海关编码", "HS编码"],
  supplyLink: ["货源链接", "供应商链接", "Supply Link"],
  packagingMethod: ["包装方式", "Packaging"],
  salesPitch: ["常用话术", "Sales Pitch"],
  notes: ["备注", "Notes"],
};

export const NUMBER_ALIASES: Readonly<Record<NumberField, readonly string[]>> = {
  referencePrice: ["参考价", "单价", "Price", "Unit Price"],
  moq: ["MOQ", "起订量", "最小起订量"],
  productLength: ["产品长(cm)", "产品长度", "Product Length"],
  productWidth: ["产品宽(cm)", "产品宽度", "Product Width"],
  productHeight: ["产品高(cm)", "产品高度", "Product Height"],
  productWeight: ["产品重量(kg)", "单品重量", "Product Weight"],
  packageLength: ["箱长(cm)", "包装长(cm)", "Carton Length"],
  packageWidth: ["箱宽(cm)", "包装宽(cm)", "Carton Width"],
  packageHeight: ["箱高(cm)", "包装高(cm)", "Carton Height"],
  netWeight: ["净重(kg)", "净重", "Net Weight"],
  grossWeight: ["毛重(kg)", "毛重", "Gross Weight"],
  unitsPerCarton: ["装箱数", "PCS/CTN", "Qty/Carton"],
};

function pad(value: number): string {
  return String(value).padStart(2, "0");
}

// Dates as the calendar day the sheet shows (ExcelJS reads them as UTC).
export function cellText(value: CellScalar): string {
  if (value instanceof Date) {
    if (Number.isNaN(value.getTime())) return "";
    return `${value.getUTCFullYear()}-${pad(value.getUTCMonth() + 1)}-${pad(value.getUTCDate())}`;
  }
  return String(value).trim();
}

export function cellNumber(value: CellScalar | undefined): number {
  if (typeof value === "number") return Number.isFinite(value) ? value : 0;
  if (typeof value !== "string" || value.trim() === "") return 0;
  const parsed = Number(value.trim());
  return Number.isFinite(parsed) ? parsed : 0;
}

function firstHeader(row: SheetRow, aliases: readonly string[]): string | undefined {
  return aliases.find((header) => row.has(header));
}

export function isBlankRow(row: SheetRow): boolean {
  return [...row.values()].every((value) => cellText(value) === "");
}

function importedName(product: ProductRecord, n: number): string {
  const name = product.name.trim();
  if (name !== "" && name !== UNNAMED_PRODUCT) return product.name;
  return product.englishName.trim() || product.sku.trim() || `导入产品 ${n}`;
}

// Row n (counting kept rows from 1) as a new product.
export function mapImportRow(row: SheetRow, n: number, stamp: number, now: string): ProductRecord {
  const product = blankProduct(`import-${stamp}-${n}`, now);
  for (const [field, aliases] of Object.entries(TEXT_ALIASES) as [TextField, string[]][]) {
    const header = firstHeader(row, aliases);
    if (header !== undefined) product[field] = cellText(row.get(header)!);
  }
  for (const [field, aliases] of Object.entries(NUMBER_ALIASES) as [NumberField, string[]][]) {
    const header = firstHeader(row, aliases);
    product[field] = header === undefined ? 0 : cellNumber(row.get(header));
  }
  product.name = importedName(product, n);
  return product;
}

// A row whose SKU names an existing product (any letter case) becomes an update of it.
export function matchExisting(mapped: ProductRecord, existing: readonly ProductRecord[]): ProductRecord {
  const sku = mapped.sku.trim().toLowerCase();
  if (sku === "") return mapped;
  const match = existing.find((product) => product.sku.trim() !== "" && product.sku.trim().toLowerCase() === sku);
  if (!match) return mapped;
  return {
    ...mapped,
    id: match.id,
    assets: match.assets,
    questions: match.questions,
    createdAt: match.createdAt,
  };
}

export function mapImportRows(
  rows: readonly SheetRow[],
  existing: readonly ProductRecord[],
  stamp: number,
  now: string,
): ProductRecord[] {
  return rows
    .filter((row) => !isBlankRow(row))
    .map((row, index) => matchExisting(mapImportRow(row, index + 1, stamp, now), existing));
}

// Whether any header of the sheet is one the import knows.
export function hasKnownHeader(headers: readonly string[]): boolean {
  const known = new Set([...Object.values(TEXT_ALIASES), ...Object.values(NUMBER_ALIASES)].flat());
  return headers.some((header) => known.has(header));
}
