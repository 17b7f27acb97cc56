import { Plus, Trash2 } from "lucide-react";
import { useId } from "react";

import { randomId } from "../../../foundation/bridge/clock";
import type { ProductQuestion, ProductRecord } from "../../../products";
import { CopyButton } from "./CopyButton";
import { ProductTextField } from "./TextField";

type Edit = (patch: Partial<ProductRecord>) => void;

function QuestionCard(props: {
  question: ProductQuestion;
  index: number;
  onChange: (patch: Partial<ProductQuestion>) => void;
  onRemove: () => void;
}) {
  const id = useId();
  const legend = `Q${String(props.index + 1).padStart(2, "0")}`;
  return (
    <fieldset className="question-card">
      <legend>{legend}</legend>
      <label htmlFor={`${id}-q`}>客户问题</label>
      <input id={`${id}-q`} value={props.question.question} onChange={(e) => props.onChange({ question: e.target.value })} />
      <label htmlFor={`${id}-a`}>标准回复</label>
      <textarea id={`${id}-a`} rows={2} value={props.question.answer} onChange={(e) => props.onChange({ answer: e.target.value })} />
      <button type="button" className="button-ghost question-remove" aria-label={`删除问答 ${legend}`} title="删除问答" onClick={props.onRemove}>
        <Trash2 size={13} aria-hidden="true" />
      </button>
    </fieldset>
  );
}

export function KnowledgeTab({ product, onEdit, onCopyPitch }: { product: ProductRecord; onEdit: Edit; onCopyPitch: () => void }) {
  const questions = product.questions;
  const change = (index: number, patch: Partial<ProductQuestion>) =>
    onEdit({ questions: questions.map((q, i) => (i === index ? { ...q, ...patch } : q)) });
  return (
    <div className="product-tab">
      <ProductTextField
        label="常用销售话术"
        wide
        multiline
        placeholder="保存可直接发给客户的中英文介绍"
        value={product.salesPitch}
        onChange={(v) => onEdit({ salesPitch: v })}
        action={<CopyButton label="复制话术" text="复制话术" onClick={onCopyPitch} />}
      />
      <section className="product-section" aria-label="历史问答">
        <header>
          <h3>历史问答</h3>
          <p>沉淀客户常问问题和标准回复</p>
          <button
            type="button"
            className="button-secondary"
            onClick={() => onEdit({ questions: [...questions, { id: randomId(), question: "", answer: "" }] })}
          >
            <Plus size={13} aria-hidden="true" />
            添加问答
          </button>
        </header>
        {questions.length === 0 && <p className="product-empty">还没有历史问答</p>}
        {questions.map((question, index) => (
          <QuestionCard
            key={question.id}
            question={question}
            index={index}
            onChange={(patch) => change(index, patch)}
            onRemove={() => onEdit({ questions: questions.filter((_, i) => i !== index) })}
          />
        ))}
      </section>
    </div>
  );
}
