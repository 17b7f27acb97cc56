import type { MarginResult } from "../../calc/margin";
import { formatMoney } from "../../calc/numbers";

interface Props {
  result: MarginResult;
  unit: string;
  targetMarginRate: number;
}

export function MarginResultPanel({ result, unit, targetMarginRate }: Props) {
  return (
    <section className="doc-margin-panel" aria-label="建议报价">
      <p className="doc-margin-caption">建议报价 / {unit}</p>
      <p className="doc-margin-price">
        $ {formatMoney(result.recommendedPrice)} / {unit}
      </p>
      <p>目标利润 {targetMarginRate}%</p>
      <p className="doc-margin-note">报价包含当前录入成本、费率、汇率和安全缓冲。修改任意数据后立即重新计算。</p>
    </section>
  );
}
