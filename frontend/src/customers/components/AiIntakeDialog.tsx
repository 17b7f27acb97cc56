import { Check, CircleAlert, Sparkles } from "lucide-react";
import { useState } from "react";

import type { CustomerRecognitionResult, CustomerRecord } from "../api/types";
import { failureText } from "../../foundation/bridge/errorText";
import { newestAnswer, replyOrder } from "../../foundation/bridge/replyOrder";
import { BusyButton } from "../../foundation/dialog/BusyButton";
import { Modal } from "../../foundation/dialog/Modal";
import { SaveFooter } from "../../foundation/dialog/SaveFooter";
import { useSubmit } from "../../foundation/dialog/useSubmit";
import { customerDisplayName } from "../model/displayName";
import {
  reviewDetails,
  reviewHeadline,
  reviewJudgement,
  reviewSummary,
  reviewWarnings,
} from "../intake/recognitionReview";
import type { IntakeMode } from "../workspace/workspaceState";
import { DuplicateNotice } from "./DuplicateNotice";
import { FactList } from "./FactList";
import { TextField } from "./TextField";

export const AI_FAILED = "AI 分析失败，请稍后重试";
export const INTAKE_SAVE_FAILED = "客户记录保存失败，请重试";

export interface AiIntakeDialogProps {
  mode: IntakeMode;
  customer: CustomerRecord | null;
  recognize: (mode: IntakeMode, text: string) => Promise<CustomerRecognitionResult>;
  // Merges, saves and opens the customer; fails to keep the dialog open.
  apply: (result: CustomerRecognitionResult, text: string) => Promise<void>;
  onClose: () => void;
  returnFocus?: () => HTMLElement | null;
  // For the duplicate hint when a new customer is being made.
  customers: readonly CustomerRecord[];
  onOpenExisting: (id: string) => void;
}

const errorMessage = (fallback: string) => (error: unknown) => failureText(error, fallback);

// An answer that is not an object cannot be reviewed or merged.
function checkedResult(value: unknown): CustomerRecognitionResult {
  if (typeof value !== "object" || value === null) throw new Error(AI_FAILED);
  return value as CustomerRecognitionResult;
}

function recognisedContact(result: CustomerRecognitionResult) {
  const text = (value: unknown) => (typeof value === "string" ? value : "");
  const fields = result.fields ?? {};
  return { id: "", company: text(fields.company), email: text(fields.email), phone: text(fields.phone) };
}

function Review({ result, customer }: { result: CustomerRecognitionResult; customer: CustomerRecord | null }) {
  const details = reviewDetails(result);
  return (
    <div className="intake-review">
      <p className="intake-done">
        <Check size={14} aria-hidden="true" /> <strong>分析完成</strong>
        <span>请核对后写入本地客户记录</span>
      </p>
      <FactList className="intake-headline" rows={reviewHeadline(result, customer)} />
      {details.length > 0 && (
        <section className="intake-section">
          <h3>AI 提取详情</h3>
          <FactList className="intake-details" rows={details} />
        </section>
      )}
      <section className="intake-section">
        <h3>沟通摘要</h3>
        <p>{reviewSummary(result)}</p>
      </section>
      <section className="intake-section">
        <h3>AI 判断</h3>
        <p>{reviewJudgement(result)}</p>
      </section>
      {reviewWarnings(result).map((warning, index) => (
        <p key={index} className="intake-warning">
          <CircleAlert size={13} aria-hidden="true" /> {warning}
        </p>
      ))}
    </div>
  );
}

export function AiIntakeDialog(props: AiIntakeDialogProps) {
  const [text, setText] = useState("");
  const [result, setResult] = useState<CustomerRecognitionResult | null>(null);
  const analysis = useSubmit();
  const saving = useSubmit();
  const [replies] = useState(replyOrder);
  const trimmed = text.trim();

  const analyse = async () => {
    setResult(null);
    await analysis.run(async () => {
      // An analysis of text that was changed meanwhile is not offered for saving.
      const reply = await newestAnswer(replies, () => props.recognize(props.mode, trimmed));
      if (reply) setResult(checkedResult(reply.answer));
    }, errorMessage(AI_FAILED));
  };

  const apply = async () => {
    if (!result) return;
    const saved = await saving.run(() => props.apply(result, trimmed), errorMessage(INTAKE_SAVE_FAILED));
    if (saved) props.onClose();
  };

  const footer = result ? (
    <SaveFooter
      saving={saving.saving}
      label={props.mode === "new" ? "保存到客户记录" : "更新客户记录"}
      icon={<Check size={13} aria-hidden="true" />}
      onSave={() => void apply()}
      onCancel={props.onClose}
    />
  ) : (
    <BusyButton
      busy={analysis.saving}
      disabled={trimmed === ""}
      label="开始分析"
      busyLabel="分析中"
      icon={<Sparkles size={13} aria-hidden="true" />}
      onClick={() => void analyse()}
    />
  );

  return (
    <Modal
      title={props.mode === "new" ? "AI 智能录入客户" : "AI 录入最新沟通"}
      subtitle={props.customer ? customerDisplayName(props.customer) : "从原始对话建立客户档案"}
      kicker="AI INTAKE"
      closeLabel="关闭客户 AI 录入"
      onClose={props.onClose}
      size="large"
      error={result ? saving.error : analysis.error}
      footer={footer}
      returnFocus={props.returnFocus}
    >
      {result && props.mode === "new" && (
        <DuplicateNotice
          candidate={recognisedContact(result)}
          customers={props.customers}
          onOpen={props.onOpenExisting}
        />
      )}
      {result ? (
        <Review result={result} customer={props.customer} />
      ) : (
        <div className="form-stack">
          <TextField
            label="粘贴客户原始内容"
            lines={7}
            autoFocus
            placeholder="粘贴客户聊天记录、WhatsApp 对话、国际站聊天、邮件、询盘或订单文字，无需整理格式…"
            value={text}
            onChange={(next) => {
              setText(next);
              replies.outdate();
            }}
          />
          <p className="form-hint">
            AI 会提取联系方式、产品、数量、价格、交期和付款方式，并分析成交概率、客户顾虑与下一步建议。保存前可以先核对。
          </p>
        </div>
      )}
    </Modal>
  );
}
