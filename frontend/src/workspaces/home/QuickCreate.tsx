import { FilePlus2, PackageOpen, ReceiptText, UserPlus } from "lucide-react";

const BUTTONS = [
  { label: "新建报价", id: "quotation", Icon: FilePlus2 },
  { label: "新建客户", id: "customer", Icon: UserPlus },
  { label: "新建形式发票", id: "proforma-invoice", Icon: ReceiptText },
  { label: "新建装箱单", id: "packing-list", Icon: PackageOpen },
] as const;

export function QuickCreate({ onQuickAction }: { onQuickAction: (id: string) => void }) {
  return (
    <section className="workspace-panel home-panel quick-create" aria-labelledby="quick-create-title">
      <h2 id="quick-create-title">快捷新建</h2>
      <div className="quick-create-buttons">
        {BUTTONS.map(({ label, id, Icon }) => (
          <button key={id} type="button" className="workspace-button quick-button" onClick={() => onQuickAction(id)}>
            <Icon size={17} aria-hidden />
            {label}
          </button>
        ))}
      </div>
    </section>
  );
}
