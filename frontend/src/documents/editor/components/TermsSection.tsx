import type { DocumentPayload } from "../../model/payload";
import type { EditorAction, PayloadTextKey } from "../editorState";
import { TextInput } from "./fields";

interface Props {
  document: DocumentPayload;
  dispatch: (action: EditorAction) => void;
}

export function TermsSection({ document, dispatch }: Props) {
  const set = (key: PayloadTextKey) => (value: string) => dispatch({ type: "field", key, value });
  const contract = document.toolId === "sales-contract";
  return (
    <div className="doc-stack">
      {contract && (
        <TextInput
          label="合同条款 / Contract Clauses"
          rows={7}
          placeholder="质量验收、索赔、不可抗力、适用法律、争议解决…"
          value={document.contractClauses}
          onChange={set("contractClauses")}
        />
      )}
      {document.toolId === "proforma-invoice" && (
        <TextInput
          label="银行信息 / Bank Details"
          rows={5}
          placeholder="Beneficiary, bank name, SWIFT, account number"
          value={document.bankDetails}
          onChange={set("bankDetails")}
        />
      )}
      <TextInput label="备注 / Notes" rows={contract ? 4 : 7} value={document.notes} onChange={set("notes")} />
    </div>
  );
}
