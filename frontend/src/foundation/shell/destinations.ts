// The rail's destinations in rail order; partner destinations need the brand's permission.
export type DestinationId =
  | "home"
  | "orders"
  | "customers"
  | "products"
  | "calculators"
  | "memo"
  | "cooperation"
  | "enterprise"
  | "settings";

export interface Destination {
  id: DestinationId;
  label: string;
  // Partner destinations need the brand's permission and pages of their own.
  partner: boolean;
}

export const DESTINATIONS: readonly Destination[] = [
  { id: "home", label: "主页", partner: false },
  { id: "orders", label: "订单单据", partner: false },
  { id: "customers", label: "客户记录", partner: false },
  { id: "products", label: "产品管理", partner: false },
  { id: "calculators", label: "计算工具", partner: false },
  { id: "memo", label: "备忘录", partner: false },
  { id: "cooperation", label: "合作", partner: true },
  { id: "enterprise", label: "企业定制", partner: true },
  { id: "settings", label: "设置", partner: false },
];

const PARTNER_IDS: readonly string[] = ["cooperation", "enterprise"];

// The partner and enterprise information pages are not built yet; until they are, their
// destinations stay hidden whatever the brand allows.
export const PARTNER_PAGES_BUILT = false;

export function partnerPagesAllowed(showCooperation: boolean): boolean {
  return showCooperation && PARTNER_PAGES_BUILT;
}

export function isPartnerId(id: string): boolean {
  return PARTNER_IDS.includes(id);
}

export function visibleDestinations(partnersAllowed: boolean): Destination[] {
  return DESTINATIONS.filter((destination) => !destination.partner || partnersAllowed);
}
