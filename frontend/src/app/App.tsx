import { useEffect, useState } from "react";

import { getBrandConfig, type BrandConfig } from "../foundation/bridge";

type BrandState =
  | { kind: "loading" }
  | { kind: "ready"; brand: BrandConfig }
  | { kind: "failed"; message: string };

export function App() {
  const [state, setState] = useState<BrandState>({ kind: "loading" });

  useEffect(() => {
    let live = true;
    getBrandConfig().then(
      (brand) => live && setState({ kind: "ready", brand }),
      (error: unknown) => {
        const message = error instanceof Error ? error.message : String(error);
        if (live) setState({ kind: "failed", message });
      },
    );
    return () => {
      live = false;
    };
  }, []);

  return (
    <main className="panel">
      {state.kind === "ready" && (
        <h1 className="brand">
          <span id="brand-name">{state.brand.nameZh}</span>
          <span className="brand-en">{state.brand.nameEn}</span>
        </h1>
      )}
      {state.kind === "failed" && (
        <p className="notice" role="alert">
          {state.message}
        </p>
      )}
    </main>
  );
}
