import { useState } from "react";

import { ChoiceField, NumberField, ToolHead } from "./fields";
import { WEIGHT_UNITS, type WeightUnitId } from "./units";
import { convertWeight, weightInOtherUnits, weightResultText } from "./weight";

const WEIGHT_OPTIONS = WEIGHT_UNITS.map((unit) => ({ value: unit.id, label: unit.label }));

export function WeightTool() {
  const [weight, setWeight] = useState("10");
  const [from, setFrom] = useState<WeightUnitId>("kg");
  const [to, setTo] = useState<WeightUnitId>("lb");
  return (
    <div className="calc-tool calc-split">
      <section className="workspace-panel calc-inputs" aria-labelledby="weight-title">
        <ToolHead id="weight-title" kicker="WEIGHT CONVERTER" title="重量换算" />
        <div className="calc-inline">
          <NumberField label="输入重量" value={weight} onChange={setWeight} />
          <ChoiceField label="原单位" value={from} options={WEIGHT_OPTIONS} onChange={setFrom} />
          <span className="calc-arrow" aria-hidden>→</span>
          <ChoiceField label="目标单位" value={to} options={WEIGHT_OPTIONS} onChange={setTo} />
        </div>
      </section>
      <section className="workspace-panel calc-result" aria-label="重量换算结果">
        <p className="panel-kicker">换算结果 / RESULT</p>
        <output className="calc-big" aria-label="换算结果">
          {weightResultText(convertWeight(weight, from, to))} <small>{to}</small>
        </output>
        <dl className="calc-facts">
          {weightInOtherUnits(weight, from).map((unit) => (
            <div key={unit.id}>
              <dt>{unit.label}</dt>
              <dd>{unit.text}</dd>
            </div>
          ))}
        </dl>
      </section>
    </div>
  );
}
