import type { MarginResult } from "../../calc/margin";
import { formatMoney } from "../../calc/numbers";
import { UNIT_OPTIONS } from "../../model/options";
import type { DocumentPayload, MarginKey } from "../../model/payload";
import type { EditorAction } from "../editorState";
import { NumberInput, SelectInput, TextInput } from "./fields";
import { PictureInput } from "./PictureInput";

interface Props {
  document: DocumentPayload;
  result: MarginResult;
  dispatch: (action: EditorAction) => void;
  onPicture: (file: File, itemId: string) => void;
}

const COST_FIELDS: readonly { key: MarginKey; label: string; unit: string }[] = [
  { key: "productCostCny", label: "产品采购成本", unit: "CNY" },
  { key: "packagingCostCny", label: "包装成本", unit: "CNY" },
  { key: "domesticFreightCny", label: "国内物流", unit: "CNY" },
  { key: "exportCostCny", label: "报关及单证", unit: "CNY" },
  { key: "internationalFreightCny", label: "国际运费", unit: "CNY" },
  { key: "insuranceCny", label: "保险费", unit: "CNY" },
  { key: "bankFeeCny", label: "银行费用", unit: "CNY" },
  { key: "taxRebateCny", label: "预计退税", unit: "CNY" },
  { key: "platformRate", label: "平台费率", unit: "%" },
  { key: "commissionRate", label: "佣金比例", unit: "%" },
  { key: "exchangeRate", label: "结算汇率", unit: "CNY/USD" },
  { key: "safetyBufferRate", label: "安全缓冲", unit: "%" },
  { key: "targetMarginRate", label: "目标利润率", unit: "%" },
];

export function MarginFigures({ result, unit }: { result: MarginResult; unit: string }) {
  const cells = [
    ["总成本", `¥ ${formatMoney(result.totalCostCny)}`],
    ["保本单价", `$ ${formatMoney(result.breakEvenPrice)} / ${unit}`],
    ["建议报价", `$ ${formatMoney(result.recommendedPrice)} / ${unit}`],
    ["预计利润", `¥ ${formatMoney(result.expectedProfitCny)}`],
  ];
  return (
    <dl className="doc-margin-figures" aria-label="核算结果">
      {cells.map(([label, value]) => (
        <div key={label} className={label === "建议报价" ? "doc-margin-emphasis" : undefined}>
          <dt>{label}</dt>
          <dd>{value}</dd>
        </div>
      ))}
    </dl>
  );
}

export function CostsSection({ document, result, dispatch, onPicture }: Props) {
  const item = document.items[0];
  const setItem = (key: "nameZh" | "nameEn" | "sku" | "unit") => (value: string) =>
    dispatch({ type: "item", id: item.id, key, value });
  return (
    <div className="doc-stack">
      <div className="doc-margin-product">
        <PictureInput
          className="doc-picture-large"
          label="上传产品图片 1"
          pictureLabel="产品图片 1"
          url={item.imageDataUrl}
          onFile={(file) => onPicture(file, item.id)}
        />
        <div className="doc-grid">
          <TextInput label="中文品名 / Chinese Name" value={item.nameZh} onChange={setItem("nameZh")} />
          <TextInput label="英文品名 / English Name" value={item.nameEn} onChange={setItem("nameEn")} />
          <TextInput label="SKU / SKU" value={item.sku} onChange={setItem("sku")} />
          <SelectInput label="计价单位 / Pricing Unit" value={item.unit} options={UNIT_OPTIONS} onChange={setItem("unit")} />
        </div>
      </div>
      <div className="doc-cost-grid">
        {COST_FIELDS.map((field) => (
          <NumberInput
            key={field.key}
            label={field.label}
            unit={field.unit}
            step={0.01}
            value={document.margin[field.key]}
            onChange={(value) => dispatch({ type: "margin", key: field.key, value })}
          />
        ))}
      </div>
      <MarginFigures result={result} unit={item.unit} />
    </div>
  );
}
