import { failureText } from "../../foundation/bridge/errorText";
import { useSubmit } from "../../foundation/dialog/useSubmit";
import type { OrderRecord } from "../../customers";

// One host call of a dialog: busy while it runs; the returned order goes to `done` (which
// closes the dialog); a failure becomes the dialog's error and leaves it as it was.
export function useOrderCall() {
  const { saving, error, setError, run: submit } = useSubmit();
  const run = async (
    call: () => Promise<OrderRecord>,
    done: (order: OrderRecord) => void,
    failure: string,
  ) => {
    await submit(async () => done(await call()), (caught) => failureText(caught, failure));
  };
  return { busy: saving, error, setError, run };
}
