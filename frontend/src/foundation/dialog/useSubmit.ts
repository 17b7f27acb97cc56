import { useCallback, useState } from "react";

export interface Submission {
  saving: boolean;
  error: string;
  setError: (message: string) => void;
  // Runs `work`; on failure shows `failure` (or what it makes of the error) and resolves false.
  run: (work: () => Promise<void>, failure: string | ((error: unknown) => string)) => Promise<boolean>;
}

// The saving flag and the error line of a dialog that hands its result to the host.
export function useSubmit(): Submission {
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState("");
  const run = useCallback<Submission["run"]>(async (work, failure) => {
    setSaving(true);
    setError("");
    try {
      await work();
      return true;
    } catch (caught) {
      setError(typeof failure === "function" ? failure(caught) : failure);
      return false;
    } finally {
      setSaving(false);
    }
  }, []);
  return { saving, error, setError, run };
}
