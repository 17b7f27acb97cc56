import { CircleAlert, Sparkles, Wand2 } from "lucide-react";
import { useState } from "react";

import { failureText } from "../../../foundation/bridge/errorText";
import { newestAnswer, replyOrder } from "../../../foundation/bridge/replyOrder";
import type { RecognitionResult } from "../../api/types";
import { BusyButton } from "../../../foundation/dialog/BusyButton";
import { Modal } from "../../../foundation/dialog/Modal";
import { useSubmit } from "../../../foundation/dialog/useSubmit";

export const AI_FILL_FAILED = "AI 识别失败，请稍后重试";

interface Props {
  recognize: (text: string) => Promise<RecognitionResult>;
  onApply: (fields: Record<string, unknown>) => void;
  onClose: () => void;
}

// An answer without a fields object has nothing to apply.
function checkedResult(value: unknown): RecognitionResult {
  const fields = (value as RecognitionResult | null)?.fields;
  if (typeof fields !== "object" || fields === null || Array.isArray(fields)) throw new Error(AI_FILL_FAILED);
  const warnings = (value as RecognitionResult).warnings;
  return { fields, warnings: Array.isArray(warnings) ? warnings.filter((w) => typeof w === "string") : [] };
}

function ResultSummary({ result }: { result: RecognitionResult }) {
  return (
    <div className="doc-ai-result" role="status">
      <p>识别到 {Object.keys(result.fields).length} 项字段</p>
      {result.warnings.map((warning, index) => (
        <p key={index} className="doc-ai-warning">
          <CircleAlert size={13} aria-hidden="true" /> {warning}
        </p>
      ))}
    </div>
  );
}

// Pasted free text to document fields through the host's AI recognition. The text stays after
// a failure so that the user can try again.
export function AiFillDialog({ recognize, onApply, onClose }: Props) {
  const [text, setText] = useState("");
  const [result, setResult] = useState<RecognitionResult | null>(null);
  const running = useSubmit();
  const [replies] = useState(replyOrder);
  const trimmed = text.trim();

  const start = () => {
    setResult(null);
    void running.run(async () => {
      // A result for text that was changed meanwhile is not offered.
      const reply = await newestAnswer(replies, () => recognize(trimmed));
      if (reply) setResult(checkedResult(reply.answer));
    }, (error) => failureText(error, AI_FILL_FAILED));
  };

  const footer = (
    <>
      <button type="button" className="button-secondary" onClick={onClose}>
        取消
      </button>
      {result ? (
        <button
          type="button"
          className="button-primary"
          onClick={() => {
            onApply(result.fields);
            onClose();
          }}
        >
          <Wand2 size={13} aria-hidden="true" /> 应用到单据
        </button>
      ) : (
        <BusyButton
          busy={running.saving}
          disabled={trimmed === ""}
          label="开始识别"
          busyLabel="识别中…"
          icon={<Sparkles size={13} aria-hidden="true" />}
          onClick={start}
        />
      )}
    </>
  );

  return (
    <Modal
      title="AI 一键识别/填写"
      subtitle="无需整理，粘贴原文即可"
      closeLabel="关闭 AI 识别"
      onClose={onClose}
      size="large"
      error={running.error}
      footer={footer}
    >
      <div className="doc-ai-form">
        <label className="doc-field">
          <span className="doc-field-label">粘贴原始内容</span>
          <textarea
            rows={9}
            data-autofocus
            placeholder="粘贴客户聊天记录、WhatsApp 对话、邮件、订单文字或产品清单，无需整理格式…"
            value={text}
            onChange={(event) => {
              setText(event.target.value);
              setResult(null);
              replies.outdate();
            }}
          />
        </label>
        <p className="doc-hint">
          AI 会自动提取客户信息、产品、数量、价格、交期和付款方式，并预填到当前单据。识别后可先核对再应用。
        </p>
        {result && <ResultSummary result={result} />}
      </div>
    </Modal>
  );
}
