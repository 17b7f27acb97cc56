import { Plus } from "lucide-react";
import { useCallback, type CSSProperties } from "react";

import { formatMeasure, formatMoney } from "../../calc/numbers";
import type { PackingTotals } from "../../calc/packing";
import type { DocumentTotals } from "../../calc/totals";
import type { DocumentPayload } from "../../model/payload";
import type { EditorAction, PayloadNumberKey } from "../editorState";
import { useKeyedHandlers } from "../keyedHandlers";
import { ItemRow } from "./ItemRow";
import { NumberInput, ReadOnlyValue } from "./fields";

interface Props {
  document: DocumentPayload;
  totals: DocumentTotals;
  packingTotals: PackingTotals;
  dispatch: (action: EditorAction) => void;
  onPicture: (file: File, itemId: string) => void;
}

// Lines come in blocks that the browser skips whole while out of view, so a long table costs
// a keystroke a few blocks rather than every line. Blocks are keyed by position: deleting a
// line moves one line across each later block, not every line.
const BLOCK_LINES = 10;

function lineBlocks<T>(items: readonly T[]): T[][] {
  const blocks: T[][] = [];
  for (let start = 0; start < items.length; start += BLOCK_LINES) blocks.push(items.slice(start, start + BLOCK_LINES));
  return blocks;
}

const ADD_ICON = <Plus size={15} aria-hidden="true" />;

const PACKING_HEADINGS = ["箱数 / CTNS", "数量与单位 / Qty & Unit", "包装 / Package", "长 / L (cm)", "宽 / W (cm)", "高 / H (cm)", "净重/箱 / N.W./CTN", "毛重/箱 / G.W./CTN", "CBM"];
const PRICE_HEADINGS = ["数量 / Qty", "单位 / Unit", "单价 / Price", "金额 / Amount"];

function PackingSummary({ totals }: { totals: PackingTotals }) {
  return (
    <div className="doc-totals">
      <ReadOnlyValue label="总箱数 / Packages" value={String(totals.packages)} />
      <ReadOnlyValue label="总数量 / Quantity" value={String(totals.quantity)} />
      <ReadOnlyValue label="总体积 / CBM" value={formatMeasure(totals.cbm)} />
      <ReadOnlyValue label="毛重 / G.W. kg" value={formatMoney(totals.grossWeightKg)} />
    </div>
  );
}

function MoneySummary({ document, totals, dispatch }: Pick<Props, "document" | "totals" | "dispatch">) {
  const make = useCallback((key: PayloadNumberKey) => (value: number) => dispatch({ type: "field", key, value }), [dispatch]);
  const set = useKeyedHandlers(make);
  return (
    <div className="doc-totals">
      <NumberInput label="运费 / Freight" step={0.01} value={document.freight} onChange={set("freight")} />
      <NumberInput label="保险 / Insurance" step={0.01} value={document.insurance} onChange={set("insurance")} />
      <NumberInput label="其他费用 / Other Charges" step={0.01} value={document.otherCharges} onChange={set("otherCharges")} />
      <p className="doc-grand-total" aria-live="polite">
        <span className="doc-grand-total-line">
          合计 / Total {document.currency} <strong>{formatMoney(totals.grandTotal)}</strong>
        </span>
      </p>
    </div>
  );
}

export function ItemsSection({ document, totals, packingTotals, dispatch, onPicture }: Props) {
  const packing = document.toolId === "packing-list";
  const canDelete = document.items.length > 1;
  return (
    <div className="doc-items">
      <div className="doc-items-head">
        <p className="doc-hint">
          {packing ? "每箱尺寸：厘米 · 重量：千克 / Size: cm · Weight: kg" : "金额 = 数量 × 单价 / Amount = Qty × Price"}
        </p>
        <button type="button" className="button-secondary" onClick={() => dispatch({ type: "addItem" })}>
          {ADD_ICON}
          添加产品 / Add Item
        </button>
      </div>
      <div className="doc-table-scroll">
        <div role="table" aria-label="产品明细" className={packing ? "doc-items-table doc-packing" : "doc-items-table"}>
          <div role="rowgroup">
            <div role="row" className="doc-item-row doc-item-head">
              <div role="columnheader">#</div>
              <div role="columnheader">图片 / Photo</div>
              <div role="columnheader">产品 / Product</div>
              {(packing ? PACKING_HEADINGS : PRICE_HEADINGS).map((heading) => (
                <div role="columnheader" key={heading}>
                  {heading}
                </div>
              ))}
              <div role="columnheader">
                <span className="visually-hidden">操作</span>
              </div>
            </div>
          </div>
          <div role="rowgroup">
            {lineBlocks(document.items).map((block, b) => (
              <div role="presentation" className="doc-item-block" key={b} style={{ "--doc-block-lines": block.length } as CSSProperties}>
                {block.map((item, i) => (
                  <ItemRow
                    key={item.id}
                    item={item}
                    n={b * BLOCK_LINES + i + 1}
                    packing={packing}
                    canDelete={canDelete}
                    dispatch={dispatch}
                    onPicture={onPicture}
                  />
                ))}
              </div>
            ))}
          </div>
        </div>
      </div>
      {packing ? <PackingSummary totals={packingTotals} /> : <MoneySummary document={document} totals={totals} dispatch={dispatch} />}
    </div>
  );
}
