// Every browser-storage key the interface uses. In the desktop program the page storage lives
// in the tenant's own web-view folder, so these keys are already per tenant there.

export const CUSTOMERS_KEY = "tarnwick-box:customers:v1";
export const PRODUCTS_KEY = "tarnwick-box:products:v1";
export const DOCUMENT_RECORDS_KEY = "tarnwick-box:document-records";
export const ORDERS_KEY = "tarnwick-box:orders";
export const FONT_SCALE_KEY = "tarnwick-box:font-scale";
export const WORLD_CLOCKS_KEY = "tarnwick-box:world-clocks:v1";
export const MEMOS_KEY = "tarnwick-box:memos:v1";
export const SELLER_PROFILE_KEY = "tarnwickbox.document-seller-profile.v1";

const THEME_KEY_PREFIX = "tarnwick-box:theme:";

// The theme is kept per brand in addition, so two tenants sharing a browser keep their own.
export function themeKey(tenantCode: string): string {
  return THEME_KEY_PREFIX + tenantCode;
}
