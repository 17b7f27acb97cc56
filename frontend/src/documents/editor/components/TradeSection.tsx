import { INCOTERM_OPTIONS, TRANSPORT_OPTIONS } from "../../model/options";
import type { DocumentPayload } from "../../model/payload";
import type { EditorAction, PayloadTextKey } from "../editorState";
import { SelectInput, TextInput } from "./fields";

interface Props {
  document: DocumentPayload;
  dispatch: (action: EditorAction) => void;
}

export function TradeSection({ document, dispatch }: Props) {
  const set = (key: PayloadTextKey) => (value: string) => dispatch({ type: "field", key, value });
  return (
    <div className="doc-grid">
      <SelectInput label="贸易术语 / Incoterm" value={document.incoterm} options={INCOTERM_OPTIONS} onChange={set("incoterm")} />
      <TextInput label="指定地点 / Named Place" placeholder="Shanghai Port" value={document.namedPlace} onChange={set("namedPlace")} />
      <SelectInput label="运输方式 / Mode" value={document.transportMode} options={TRANSPORT_OPTIONS} onChange={set("transportMode")} />
      <TextInput label="船名航次 / Vessel & Voyage" value={document.vesselVoyage} onChange={set("vesselVoyage")} />
      <TextInput label="付款方式 / Payment Terms" value={document.paymentTerms} onChange={set("paymentTerms")} />
      <TextInput label="交付时间 / Delivery" value={document.deliveryTerms} onChange={set("deliveryTerms")} />
      <TextInput label="包装方式 / Packaging" value={document.packaging} onChange={set("packaging")} />
      <TextInput label="原产国 / Country of Origin" value={document.originCountry} onChange={set("originCountry")} />
    </div>
  );
}
