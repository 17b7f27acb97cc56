import { CURRENCY_OPTIONS } from "../../model/options";
import type { DocumentPayload } from "../../model/payload";
import type { EditorAction, PayloadTextKey } from "../editorState";
import { SelectInput, TextInput } from "./fields";

interface Props {
  document: DocumentPayload;
  dispatch: (action: EditorAction) => void;
}

export function BasicSection({ document, dispatch }: Props) {
  const set = (key: PayloadTextKey) => (value: string) => dispatch({ type: "field", key, value });
  const hasValidity = document.toolId !== "packing-list" && document.toolId !== "margin-guard";
  return (
    <div className="doc-grid">
      <TextInput label="单据编号 / Document No." value={document.documentNumber} onChange={set("documentNumber")} />
      <TextInput label="日期 / Date" type="date" value={document.documentDate} onChange={set("documentDate")} />
      <TextInput
        label="关联编号 / Reference"
        placeholder="PO / Contract / Invoice No."
        value={document.referenceNumber}
        onChange={set("referenceNumber")}
      />
      <SelectInput label="币种 / Currency" value={document.currency} options={CURRENCY_OPTIONS} onChange={set("currency")} />
      {hasValidity && (
        <TextInput label="有效期 / Valid Until" type="date" value={document.validUntil} onChange={set("validUntil")} />
      )}
      <TextInput
        label="目的地 / Destination"
        placeholder="Los Angeles, USA"
        value={document.destination}
        onChange={set("destination")}
      />
    </div>
  );
}
