import { useState } from "react";

import { DEFAULT_LOAD, estimateLoad, type LoadInputs } from "./containerLoad";
import { ChoiceField, NumberField, ToolHead, UnitField } from "./fields";
import { fixed } from "./numbers";
import { CONTAINERS } from "./units";

const CONTAINER_OPTIONS = CONTAINERS.map((c) => ({ value: c.id, label: c.label }));

export function LoadTool() {
  const [inputs, setInputs] = useState<LoadInputs>(DEFAULT_LOAD);
  const change = (changes: Partial<LoadInputs>) => setInputs((current) => ({ ...current, ...changes }));
  const estimate = estimateLoad(inputs);
  const box = CONTAINERS.find((c) => c.id === inputs.container)!;
  return (
    <div className="calc-tool calc-split">
      <section className="workspace-panel calc-inputs" aria-labelledby="load-title">
        <ToolHead id="load-title" kicker="CONTAINER LOAD" title="装柜估算" />
        <div className="calc-inline">
          <ChoiceField label="柜型" value={inputs.container} options={CONTAINER_OPTIONS} onChange={(container) => change({ container })} />
          <p className="container-size">
            {box.label} · {box.length} × {box.width} × {box.height} mm
          </p>
        </div>
        <div className="calc-inline">
          <NumberField label="纸箱长度" value={inputs.length} onChange={(length) => change({ length })} />
          <NumberField label="纸箱宽度" value={inputs.width} onChange={(width) => change({ width })} />
          <NumberField label="纸箱高度" value={inputs.height} onChange={(height) => change({ height })} />
          <UnitField label="尺寸单位" value={inputs.unit} onChange={(unit) => change({ unit })} />
        </div>
        <div className="calc-field calc-slider">
          <label htmlFor="load-safety">安全装载率</label>
          <input
            id="load-safety"
            type="range"
            min={50}
            max={100}
            value={inputs.safetyRate}
            onChange={(event) => change({ safetyRate: event.target.value })}
          />
          <span>{estimate.safetyRate}%</span>
        </div>
      </section>
      <section className="workspace-panel calc-result" aria-label="装柜结果">
        <p className="panel-kicker">建议装载 / RECOMMENDED</p>
        <output className="calc-big" aria-label="建议装载">
          {estimate.recommended} <small>箱</small>
        </output>
        <dl className="calc-facts">
          <div><dt>理论上限</dt><dd>{estimate.theoretical} 箱</dd></div>
          <div><dt>体积利用率</dt><dd>{fixed(estimate.utilisation, 1)}%</dd></div>
          <div><dt>最佳摆放方向</dt><dd>{estimate.orientation.join(" × ")} {inputs.unit}</dd></div>
          <div><dt>安全装载率</dt><dd>{estimate.safetyRate}%</dd></div>
        </dl>
      </section>
    </div>
  );
}
