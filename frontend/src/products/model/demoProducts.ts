// Example products for the interface opened in a plain browser, where there is no product
// library to read.
import { demoCalendar, type DemoCalendar } from "../../foundation/demo/demoCalendar";
import type { ProductQuestion, ProductRecord } from "../api/types";

interface DemoProductRow {
  id: string;
  sku: string;
  name: string;
  englishName: string;
  category: string;
  material: string;
  unit: string;
  hsCode: string;
  referencePrice: number;
  moq: number;
  product: [length: number, width: number, height: number, weight: number];
  carton: [length: number, width: number, height: number];
  netWeight: number;
  grossWeight: number;
  unitsPerCarton: number;
  packagingMethod: string;
  cartonMark: string;
  salesPitch: string;
  notes: string;
  questions: ProductQuestion[];
  // Saved at 16:00 local time this many days before the day the set is built.
  savedDaysAgo: number;
}

const rows: readonly DemoProductRow[] = [
  {
    id: "demo-storage-box",
    sku: "BX-100",
    name: "折叠收纳箱",
    englishName: "Foldable Storage Box",
    category: "家居收纳",
    material: "PP",
    unit: "PCS",
    hsCode: "3924900000",
    referencePrice: 8.6,
    moq: 500,
    product: [52, 36, 30, 1.8],
    carton: [56, 40, 34],
    netWeight: 10.8,
    grossWeight: 12.2,
    unitsPerCarton: 6,
    packagingMethod: "单个 PE 袋，6 件/外箱",
    cartonMark: "BX-100 / MADE IN CHINA",
    salesPitch:
      "Foldable design saves storage space and supports quick assembly without tools.",
    notes: "常备灰色和蓝色，定制色 MOQ 1,000 件。",
    questions: [
      {
        id: "demo-q-1",
        question: "可以定制 Logo 吗？",
        answer: "可以，支持丝印和贴标，请提供 AI 或 PDF 格式文件。",
      },
    ],
    savedDaysAgo: 8,
  },
  {
    id: "demo-camping-chair",
    sku: "CH-220",
    name: "便携露营椅",
    englishName: "Portable Camping Chair",
    category: "户外用品",
    material: "钢管 + 牛津布",
    unit: "PCS",
    hsCode: "9401790000",
    referencePrice: 11.9,
    moq: 300,
    product: [52, 50, 78, 2.4],
    carton: [88, 24, 20],
    netWeight: 9.6,
    grossWeight: 10.8,
    unitsPerCarton: 4,
    packagingMethod: "每件手提袋，4 件/外箱",
    cartonMark: "",
    salesPitch: "Reinforced steel frame with a compact carry bag for outdoor retail programs.",
    notes: "",
    questions: [],
    savedDaysAgo: 6,
  },
  {
    id: "demo-silicone-kitchen",
    sku: "KT-315",
    name: "硅胶厨房套装",
    englishName: "Silicone Kitchen Utensil Set",
    category: "厨房用品",
    material: "食品级硅胶 + 榉木",
    unit: "SETS",
    hsCode: "3924100000",
    referencePrice: 9.8,
    moq: 500,
    product: [32, 8, 8, 0.92],
    carton: [48, 36, 34],
    netWeight: 11.04,
    grossWeight: 12.4,
    unitsPerCarton: 12,
    packagingMethod: "彩盒包装，12 套/外箱",
    cartonMark: "KT-315 / 12 SETS",
    salesPitch: "Food-grade silicone utensil set with retail-ready color box packaging.",
    notes: "可提供 LFGB / FDA 测试报告。",
    questions: [],
    savedDaysAgo: 5,
  },
  {
    id: "demo-solar-light",
    sku: "SL-480",
    name: "太阳能庭院灯",
    englishName: "Solar Garden Light",
    category: "户外照明",
    material: "ABS + 单晶硅",
    unit: "PCS",
    hsCode: "9405410000",
    referencePrice: 7.2,
    moq: 1000,
    product: [16, 16, 48, 0.68],
    carton: [52, 35, 36],
    netWeight: 10.88,
    grossWeight: 12.1,
    unitsPerCarton: 16,
    packagingMethod: "单盒彩装，16 件/外箱",
    cartonMark: "SL-480 / 16 PCS",
    salesPitch: "Weather-resistant solar garden light with automatic dusk-to-dawn operation.",
    notes: "IP65，暖白和冷白可选。",
    questions: [],
    savedDaysAgo: 4,
  },
  {
    id: "demo-vacuum-bag",
    sku: "VB-610",
    name: "真空压缩袋",
    englishName: "Vacuum Storage Bag Set",
    category: "家居收纳",
    material: "PA + PE",
    unit: "SETS",
    hsCode: "3923210000",
    referencePrice: 5.4,
    moq: 1000,
    product: [100, 80, 0.12, 0.46],
    carton: [46, 34, 28],
    netWeight: 13.8,
    grossWeight: 15.2,
    unitsPerCarton: 30,
    packagingMethod: "6 件套彩盒，30 套/外箱",
    cartonMark: "VB-610 / 30 SETS",
    salesPitch: "Reusable vacuum storage set with double-zip seal and travel hand pump.",
    notes: "默认包含 3 个尺寸和 1 个手泵。",
    questions: [],
    savedDaysAgo: 3,
  },
  {
    id: "demo-bamboo-hamper",
    sku: "BH-720",
    name: "竹制脏衣篮",
    englishName: "Bamboo Laundry Hamper",
    category: "浴室收纳",
    material: "竹 + 涤棉布",
    unit: "PCS",
    hsCode: "4602110000",
    referencePrice: 13.6,
    moq: 300,
    product: [42, 32, 58, 1.65],
    carton: [64, 44, 25],
    netWeight: 9.9,
    grossWeight: 11.2,
    unitsPerCarton: 6,
    packagingMethod: "折叠入袋，6 件/外箱",
    cartonMark: "BH-720 / 6 PCS",
    salesPitch:
      "Collapsible bamboo hamper with removable washable liner for modern home collections.",
    notes: "可提供 FSC 竹材证明。",
    questions: [],
    savedDaysAgo: 2,
  },
];

function demoProduct(row: DemoProductRow, calendar: DemoCalendar): ProductRecord {
  const savedAt = calendar.at(calendar.day(-row.savedDaysAgo), 16, 0);
  const [productLength, productWidth, productHeight, productWeight] = row.product;
  const [packageLength, packageWidth, packageHeight] = row.carton;
  return {
    id: row.id,
    sku: row.sku,
    name: row.name,
    englishName: row.englishName,
    category: row.category,
    material: row.material,
    unit: row.unit,
    hsCode: row.hsCode,
    currency: "USD",
    referencePrice: row.referencePrice,
    moq: row.moq,
    supplyLink: "",
    productLength,
    productWidth,
    productHeight,
    productWeight,
    packageLength,
    packageWidth,
    packageHeight,
    netWeight: row.netWeight,
    grossWeight: row.grossWeight,
    unitsPerCarton: row.unitsPerCarton,
    packagingMethod: row.packagingMethod,
    cartonMark: row.cartonMark,
    salesPitch: row.salesPitch,
    notes: row.notes,
    questions: row.questions.map((question) => ({ ...question })),
    assets: [],
    createdAt: savedAt,
    updatedAt: savedAt,
  };
}

// A fresh list on every call, dated from the day of `now`: callers may change the records
// they get.
export function demoProducts(now: Date = new Date()): ProductRecord[] {
  const calendar = demoCalendar(now);
  return rows.map((row) => demoProduct(row, calendar));
}
