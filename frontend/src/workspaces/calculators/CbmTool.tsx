import { Plus, Trash2 } from "lucide-react";
import { useState } from "react";

import { twoDigits } from "../../foundation/calendar/localCalendar";
import { ADDED_ROW, cbmSummary, FIRST_ROW, type CartonRow } from "./cbm";
import { NumberField, ToolHead, UnitField } from "./fields";
import { fixed, wholeText } from "./numbers";

const SIDES = [
  ["length", "长"],
  ["width", "宽"],
  ["height", "高"],
] as const;

export function CbmTool() {
  const [rows, setRows] = useState<CartonRow[]>([FIRST_ROW]);
  const summary = cbmSummary(rows);
  const change = (index: number, changes: Partial<CartonRow>) =>
    setRows((list) => list.map((row, i) => (i === index ? { ...row, ...changes } : row)));
  const remove = (index: number) => setRows((list) => list.filter((_, i) => i !== index));
  return (
    <div className="calc-tool calc-split">
      <section className="workspace-panel calc-inputs" aria-labelledby="cbm-title">
        <ToolHead id="cbm-title" kicker="BOX DIMENSIONS" title="箱规与数量" />
        <ol className="carton-rows">
          {rows.map((row, index) => {
            const n = index + 1;
            return (
              <li key={index} className="carton-row" aria-label={`箱规 ${n}`}>
                <span className="carton-number">{twoDigits(n)}</span>
                {SIDES.map(([side, name]) => (
                  <NumberField
                    key={side}
                    label={name}
                    ariaLabel={`箱规 ${n} ${name}`}
                    value={row[side]}
                    onChange={(text) => change(index, { [side]: text })}
                  />
                ))}
                <NumberField label="箱数" ariaLabel={`箱规 ${n} 箱数`} step={1} value={row.cartons} onChange={(cartons) => change(index, { cartons: wholeText(cartons) })} />
                <UnitField label="单位" ariaLabel={`箱规 ${n} 单位`} value={row.unit} onChange={(unit) => change(index, { unit })} />
                <div className="carton-single">
                  <span>单箱 CBM</span>
                  <strong>{fixed(summary.rows[index].single, 4)}</strong>
                </div>
                <button
                  type="button"
                  className="workspace-button calc-icon-button"
                  aria-label={`删除箱规 ${n}`}
                  title="删除箱规"
                  disabled={rows.length === 1}
                  onClick={() => remove(index)}
                >
                  <Trash2 size={15} aria-hidden />
                </button>
              </li>
            );
          })}
        </ol>
        <button type="button" className="workspace-button" onClick={() => setRows((list) => [...list, ADDED_ROW])}>
          <Plus size={15} aria-hidden /> 增加箱规
        </button>
      </section>
      <section className="workspace-panel calc-result" aria-label="体积结果">
        <p className="panel-kicker">总体积 / TOTAL CBM</p>
        <output className="calc-big" aria-label="总体积">
          {fixed(summary.total, 3)} <small>m³</small>
        </output>
        <dl className="calc-facts">
          <div><dt>箱规种类</dt><dd>{summary.kinds}</dd></div>
          <div><dt>总箱数</dt><dd>{summary.cartons}</dd></div>
          <div><dt>约占 20GP</dt><dd>{fixed(summary.share20GP, 1)}%</dd></div>
          <div><dt>约占 40HQ</dt><dd>{fixed(summary.share40HQ, 1)}%</dd></div>
        </dl>
      </section>
    </div>
  );
}
