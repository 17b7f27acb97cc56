import { Box, Calculator, Container, Scale } from "lucide-react";
import { useState } from "react";

import { BasicCalculatorTool } from "./BasicCalculatorTool";
import "../../foundation/layout/workspace.css";
import "./calculators.css";
import { CbmTool } from "./CbmTool";
import { LoadTool } from "./LoadTool";
import { WeightTool } from "./WeightTool";

const TOOLS = [
  { id: "cbm", name: "立方米计算器", code: "CBM", Icon: Box, Tool: CbmTool },
  { id: "weight", name: "重量换算", code: "WEIGHT", Icon: Scale, Tool: WeightTool },
  { id: "load", name: "装柜估算", code: "LOAD", Icon: Container, Tool: LoadTool },
  { id: "basic", name: "普通计算器", code: "CALC", Icon: Calculator, Tool: BasicCalculatorTool },
] as const;

type ToolId = (typeof TOOLS)[number]["id"];

// Everything is computed here and nothing is kept: inputs start from their defaults each time.
export function CalculatorsPage() {
  const [toolId, setToolId] = useState<ToolId>("cbm");
  const { Tool } = TOOLS.find((tool) => tool.id === toolId)!;
  return (
    <div className="workspace-page calculators-page">
      <header className="calc-page-head">
        <div>
          <p className="panel-kicker">TRADE CALCULATORS</p>
          <h1>计算工具</h1>
        </div>
        <p className="calc-count">
          <strong>4</strong> 个内置工具
        </p>
      </header>
      <div className="calc-switch" role="group" aria-label="计算工具切换">
        {TOOLS.map(({ id, name, code, Icon }) => (
          <button key={id} type="button" aria-pressed={id === toolId} onClick={() => setToolId(id)}>
            <Icon size={17} aria-hidden />
            <span className="calc-switch-name">{name}</span>
            <span className="calc-switch-code">{code}</span>
          </button>
        ))}
      </div>
      <Tool key={toolId} />
    </div>
  );
}
