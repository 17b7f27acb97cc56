import type { CaptureStatus } from "../../lookups/captureStatus";
import type { DocumentPayload, PartyKey } from "../../model/payload";
import type { EditorAction, PartyTextKey } from "../editorState";
import { CaptureButton } from "./CaptureButton";
import { CustomerPicker } from "./CustomerPicker";
import { TextInput } from "./fields";

interface Props {
  document: DocumentPayload;
  capture: CaptureStatus;
  dispatch: (action: EditorAction) => void;
}

const PARTY_NAMES: Readonly<Record<PartyKey, { zh: string; en: string; heading: string }>> = {
  seller: { zh: "卖方", en: "Seller", heading: "卖方 / SELLER" },
  buyer: { zh: "买方", en: "Buyer", heading: "买方 / BUYER" },
  consignee: { zh: "收货人", en: "Consignee", heading: "收货人 / CONSIGNEE" },
};

const PARTY_FIELDS: readonly { key: PartyTextKey; zh: string; en: string; type?: "email" | "tel" }[] = [
  { key: "company", zh: "公司名称", en: "Company Name" },
  { key: "address", zh: "地址", en: "Address" },
  { key: "contact", zh: "联系人", en: "Contact" },
  { key: "phone", zh: "电话", en: "Phone", type: "tel" },
  { key: "email", zh: "邮箱", en: "Email", type: "email" },
];

function partiesOf(document: DocumentPayload): PartyKey[] {
  const withConsignee = document.toolId === "commercial-invoice" || document.toolId === "packing-list";
  return withConsignee ? ["seller", "buyer", "consignee"] : ["seller", "buyer"];
}

function PartyColumn({ party, document, capture, dispatch }: Props & { party: PartyKey }) {
  const names = PARTY_NAMES[party];
  const value = document[party];
  return (
    <fieldset className="doc-party">
      <legend>{names.heading}</legend>
      <CustomerPicker
        party={party}
        partyWord={names.zh}
        onChoose={(customer) => dispatch({ type: "pickParty", party, customer })}
      />
      {PARTY_FIELDS.map((field) => (
        <TextInput
          key={field.key}
          label={`${field.zh} / ${field.en}`}
          name={`${names.zh}${field.zh} / ${names.en} ${field.en}`}
          type={field.type}
          value={value[field.key]}
          onChange={(text) => dispatch({ type: "party", party, key: field.key, value: text })}
        />
      ))}
      {party === "buyer" && <CaptureButton status={capture} quotation={document.toolId === "quotation"} />}
    </fieldset>
  );
}

export function PartiesSection(props: Props) {
  return (
    <div className="doc-parties">
      {partiesOf(props.document).map((party) => (
        <PartyColumn key={party} party={party} {...props} />
      ))}
    </div>
  );
}
