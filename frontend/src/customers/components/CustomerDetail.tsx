import { ArrowLeft, Bot, MessageSquarePlus, PencilLine, SlidersHorizontal } from "lucide-react";

import type { CustomerRecord, OrderRecord } from "../api/types";
import { contactStrip, detailSubtitle, scoreFigures } from "../detail/detailText";
import { customerDisplayName } from "../model/displayName";
import { nameInitials } from "../detail/initials";
import type { DetailTab, WorkspaceDialog } from "../workspace/workspaceState";
import { AdvisorPanel } from "./AdvisorPanel";
import { DetailTabPanel } from "./DetailTabPanel";
import { DetailTabs } from "./DetailTabs";
import { FactList } from "./FactList";

export interface CustomerDetailProps {
  customer: CustomerRecord;
  tab: DetailTab;
  linkedOrders: readonly OrderRecord[];
  onBack: () => void;
  onTab: (tab: DetailTab) => void;
  onDialog: (dialog: WorkspaceDialog) => void;
}

function ScoreStrip({ customer }: { customer: CustomerRecord }) {
  return (
    <section aria-label="客户商业指标" className="score-strip">
      <dl>
        {scoreFigures(customer).map((figure) => (
          <div key={figure.label} className="score-figure">
            <dt>{figure.label}</dt>
            <dd>{figure.value}</dd>
            <dd className="figure-detail">{figure.detail}</dd>
          </div>
        ))}
      </dl>
    </section>
  );
}

function ContactStrip({ customer }: { customer: CustomerRecord }) {
  return (
    <section aria-label="客户联系方式" className="contact-strip">
      <FactList rows={contactStrip(customer)} />
    </section>
  );
}

export function CustomerDetail(props: CustomerDetailProps) {
  const { customer, onDialog } = props;
  const name = customerDisplayName(customer);
  return (
    <div className="customer-detail">
      <header className="detail-header">
        <button type="button" className="button-ghost back-button" aria-label="返回客户列表" onClick={props.onBack}>
          <ArrowLeft size={16} aria-hidden="true" />
        </button>
        <span className="avatar" aria-hidden="true">
          {nameInitials(name)}
        </span>
        <div className="detail-title">
          <h1 tabIndex={-1}>{name}</h1>
          <p>{detailSubtitle(customer)}</p>
        </div>
        <div className="detail-actions">
          <button type="button" className="button-secondary" onClick={() => onDialog({ kind: "contact", mode: "edit" })}>
            <PencilLine size={13} aria-hidden="true" /> 编辑联系方式
          </button>
          <button type="button" className="button-secondary" onClick={() => onDialog({ kind: "status" })}>
            <SlidersHorizontal size={13} aria-hidden="true" /> 编辑业务状态
          </button>
          <button type="button" className="button-secondary" onClick={() => onDialog({ kind: "communication" })}>
            <MessageSquarePlus size={13} aria-hidden="true" /> 手动记录沟通
          </button>
          <button
            type="button"
            className="button-primary"
            onClick={() => onDialog({ kind: "intake", mode: "communication" })}
          >
            <Bot size={13} aria-hidden="true" /> AI 录入最新沟通
          </button>
        </div>
      </header>
      <ScoreStrip customer={customer} />
      <div className="detail-body">
        <div className="detail-main">
          <DetailTabs tab={props.tab} onSelect={props.onTab}>
            <ContactStrip customer={customer} />
            <DetailTabPanel tab={props.tab} customer={customer} linkedOrders={props.linkedOrders} />
          </DetailTabs>
        </div>
        <AdvisorPanel customer={customer} />
      </div>
    </div>
  );
}
