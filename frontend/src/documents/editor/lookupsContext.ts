// What the editor's pickers and the capture button need from the window: its customer list,
// the product library, and the steps that bring a choice into the document.
import { createContext, useContext } from "react";

import type { CustomerRecord } from "../../customers";
import type { ProductRecord } from "../../products";
import type { RecognitionResult } from "../api/types";

export interface EditorLookups {
  // The window's customer list: read once, then reused and kept current by captures.
  customers: () => Promise<CustomerRecord[]>;
  // One read of the product library; each picker keeps what it read.
  readProducts: () => Promise<ProductRecord[]>;
  chooseProduct: (itemId: string, product: ProductRecord) => void;
  captureBuyer: () => void;
  // The host's AI recognition of pasted text for this window's tool.
  recognize: (text: string) => Promise<RecognitionResult>;
}

export const EditorLookupsContext = createContext<EditorLookups | null>(null);

export function useEditorLookups(): EditorLookups {
  const lookups = useContext(EditorLookupsContext);
  if (!lookups) throw new Error("editor lookups are not provided");
  return lookups;
}
