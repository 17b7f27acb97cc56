// The orders tab, as the documents page shows it.
export { OrdersWorkspace } from "./OrdersWorkspace";
