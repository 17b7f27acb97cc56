import { useState } from "react";

import { failureText } from "../../foundation/bridge/errorText";
import type { OrderRecord } from "../../customers";

// One host call of a dialog: busy while it runs; the returned order goes to `done` (which
// closes the dialog); a failure becomes the notice and leaves the dialog as it was.
export function useOrderCall(onNotice: (message: string) => void) {
  const [busy, setBusy] = useState(false);
  const run = async (
    call: () => Promise<OrderRecord>,
    done: (order: OrderRecord) => void,
    failure: string,
  ) => {
    setBusy(true);
    try {
      done(await call());
    } catch (error) {
      onNotice(failureText(error, failure));
      setBusy(false);
    }
  };
  return { busy, run };
}
