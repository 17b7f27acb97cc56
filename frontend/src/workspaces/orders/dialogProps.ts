import type { OrderRecord } from "../../customers";

// What every dialog of the orders view is given: its order and the view's closing.
export interface OrderDialogBaseProps {
  order: OrderRecord;
  onClose: () => void;
  // Where focus goes when the button that opened the dialog is gone.
  returnFocus: () => HTMLElement | null;
}
