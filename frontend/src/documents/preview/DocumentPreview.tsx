// The live preview beside the editor: an A4 likeness of the document, redrawn on every change.
import { memo, useMemo } from "react";

import type { DocumentPayload } from "../model/payload";
import { previewModel, type PreviewLine, type PreviewParty } from "./previewModel";
import { useValueAfterPaint } from "./useValueAfterPaint";
import "./preview.css";

function PartyBlock({ party, wide = false }: { party: PreviewParty; wide?: boolean }) {
  return (
    <div className={wide ? "sheet-party sheet-party-wide" : "sheet-party"}>
      <p className="sheet-eyebrow">{party.label}</p>
      <p className="sheet-strong">{party.company}</p>
      <p className="sheet-muted">{party.address}</p>
      {party.reach && <p className="sheet-muted">{party.reach}</p>}
    </div>
  );
}

// Drawn again only when its own line changed (previewModel keeps unchanged lines).
const PreviewRow = memo(function PreviewRow({ line, pictureColumn }: { line: PreviewLine; pictureColumn: boolean }) {
  return (
    <tr>
      {pictureColumn && <td className="sheet-picture">{line.picture && <img src={line.picture} alt="" />}</td>}
      <td className="sheet-product">
        <p className="sheet-strong">{line.name}</p>
        {line.specification && <p className="sheet-muted">{line.specification}</p>}
        {line.codes && <p className="sheet-muted">{line.codes}</p>}
      </td>
      {line.cells.map((cell, i) => (
        <td key={i} className="sheet-figure">
          {cell}
        </td>
      ))}
    </tr>
  );
});

// The preview of a long document costs more than a frame: the keystroke's own frame shows the
// field and the editor's totals, the preview follows in the next one, in the background.
export function DocumentPreview({ document }: { document: DocumentPayload }) {
  return <PreviewSheet document={useValueAfterPaint(document)} />;
}

const PreviewSheet = memo(function PreviewSheet({ document }: { document: DocumentPayload }) {
  const model = useMemo(() => previewModel(document), [document]);
  return (
    <section className="doc-live-preview" aria-label="单据实时预览">
      <header className="doc-live-preview-heading">
        <h2>实时预览</h2>
        <span>A4 · LIVE</span>
      </header>
      <article className="sheet" aria-label={`${model.title} ${model.meta[0].value}`}>
        <div className="sheet-band">
          {model.logo && <img className="sheet-logo" src={model.logo} alt="" />}
          <div className="sheet-seller">
            <p className="sheet-company">{model.company}</p>
            <p className="sheet-kicker">INTERNATIONAL TRADE DOCUMENT</p>
          </div>
          <div className="sheet-title">
            <p>{model.title}</p>
            {model.subtitle && <p className="sheet-subtitle">{model.subtitle}</p>}
          </div>
        </div>
        <dl className="sheet-meta">
          {model.meta.map((cell) => (
            <div key={cell.label}>
              <dt className="sheet-eyebrow">{cell.label}</dt>
              <dd className="sheet-strong">{cell.value}</dd>
            </div>
          ))}
        </dl>
        <div className="sheet-parties">
          {model.parties.map((party) => (
            <PartyBlock key={party.label} party={party} />
          ))}
          {model.consignee && <PartyBlock party={model.consignee} wide />}
        </div>
        <table className="sheet-items">
          <thead>
            <tr>
              {model.pictureColumn && <th aria-label="图片" />}
              {model.headers.map((header) => (
                <th key={header}>{header}</th>
              ))}
            </tr>
          </thead>
          <tbody>
            {model.lines.map((line) => (
              <PreviewRow key={line.id} line={line} pictureColumn={model.pictureColumn} />
            ))}
          </tbody>
        </table>
        <dl className="sheet-totals">
          {model.totals.map((total) => (
            <div key={total.label} className={total.band ? "sheet-total-band" : undefined}>
              <dt>{total.label}</dt>
              <dd>{total.value}</dd>
            </div>
          ))}
        </dl>
        <div className="sheet-terms">
          <p className="sheet-eyebrow">{model.termsLabel}</p>
          {model.terms.map((line) => (
            <p key={line}>{line}</p>
          ))}
        </div>
        <p className="sheet-footer">1 / 1</p>
      </article>
    </section>
  );
});
