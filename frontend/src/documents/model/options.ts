// The choices the editor offers for coded fields. Other values that arrive through AI fill or
// old payloads are kept as they are.

export interface Option {
  value: string;
  label: string;
}

export const UNIT_OPTIONS: readonly Option[] = [
  { value: "PCS", label: "件 / PCS" },
  { value: "SETS", label: "套 / SETS" },
  { value: "KG", label: "千克 / KG" },
  { value: "CTNS", label: "箱 / CTNS" },
  { value: "SQM", label: "平方米 / SQM" },
];

export const CURRENCY_OPTIONS: readonly string[] = ["USD", "EUR", "CNY", "GBP"];

export const INCOTERM_OPTIONS: readonly string[] = ["EXW", "FCA", "FOB", "CFR", "CIF", "DDP"];

export const TRANSPORT_OPTIONS: readonly Option[] = [
  { value: "Sea", label: "海运 / Sea" },
  { value: "Air", label: "空运 / Air" },
  { value: "Rail", label: "铁路 / Rail" },
  { value: "Courier", label: "快递 / Courier" },
];
