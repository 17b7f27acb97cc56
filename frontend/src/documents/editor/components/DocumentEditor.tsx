// A document tool window: title bar, command bar, the section editor and the right pane.
import { useCallback, useEffect, useId, useMemo, useState } from "react";

import { useBrand } from "../../../foundation/brand/BrandProvider";
import { computeMargin } from "../../calc/margin";
import { computePackingTotals } from "../../calc/packing";
import { computeDocumentTotals } from "../../calc/totals";
import type { DocumentLanguage } from "../../model/payload";
import { DRAFT_STATUS, FINAL_STATUS } from "../../model/record";
import { toolDefinition, type DocumentSection } from "../../model/tools";
import { DocumentPreview } from "../../preview/DocumentPreview";
import { EditorLookupsContext } from "../lookupsContext";
import type { OpenRequest } from "../openDocument";
import { useDocumentEditor } from "../useDocumentEditor";
import { AiFillDialog } from "./AiFillDialog";
import { CommandBar } from "./CommandBar";
import { EditorTitleBar } from "./EditorTitleBar";
import { ExportCheckDialog } from "./ExportCheckDialog";
import { LoadingOverlay } from "./LoadingOverlay";
import { MarginResultPanel } from "./MarginResultPanel";
import { SectionContent, type Figures } from "./SectionPanel";
import { sectionTitle } from "./sectionTitles";
import { SectionTabs } from "./SectionTabs";
import "../editor.css";

export function DocumentEditor({ request }: { request: OpenRequest }) {
  const brand = useBrand();
  const editor = useDocumentEditor(request);
  const { state, dispatch } = editor;
  const { document } = state;
  const tool = toolDefinition(request.toolId);
  const ids = useId();
  const panelId = `${ids}-panel`;
  const tabId = useCallback((section: string) => `${ids}-tab-${section}`, [ids]);

  useEffect(() => {
    window.document.title = `${brand.nameZh} · ${tool.titleZh} ${tool.titleEn}`;
  }, [brand.nameZh, tool]);

  const figures = useMemo<Figures>(
    () => ({
      totals: computeDocumentTotals(document.items, document),
      packingTotals: computePackingTotals(document.items),
      margin: computeMargin(document.margin),
    }),
    [document],
  );
  const { uploadPicture } = editor;
  const onPicture = useCallback((file: File, itemId: string) => uploadPicture("product", file, itemId), [uploadPicture]);
  const unit = document.items[0]?.unit ?? "";
  const [aiOpen, setAiOpen] = useState(false);
  // Stable handlers: the bars and tabs then skip the render that every keystroke would cost.
  const { save } = editor;
  const onLanguage = useCallback((language: DocumentLanguage) => dispatch({ type: "field", key: "language", value: language }), [dispatch]);
  const onLogo = useCallback((file: File) => uploadPicture("logo", file), [uploadPicture]);
  const onAiFill = useCallback(() => setAiOpen(true), []);
  const onSave = useCallback((final: boolean) => save(final ? FINAL_STATUS : DRAFT_STATUS), [save]);
  const onSection = useCallback((section: DocumentSection) => dispatch({ type: "section", section }), [dispatch]);

  return (
    <EditorLookupsContext value={editor.lookups}>
      <div className="doc-window" aria-busy={state.loading}>
        <EditorTitleBar brandName={brand.nameZh} tool={tool} saved={state.saved} onClose={editor.close} />
        <div className="doc-workarea" inert={state.loading}>
          <CommandBar
            language={document.language}
            storesRecords={editor.storesRecords}
            loading={state.loading}
            saving={state.saving}
            exporting={state.exporting}
            pictureMessage={state.pictureMessage}
            status={state.status}
            onLanguage={onLanguage}
            onLogo={onLogo}
            onAiFill={onAiFill}
            onSave={onSave}
            onExport={editor.requestExport}
          />
          <div className="doc-body">
            <section className="doc-editor-pane">
              <SectionTabs
                sections={tool.sections}
                active={state.section}
                toolId={tool.id}
                panelId={panelId}
                tabId={tabId}
                onSelect={onSection}
              />
              <div id={panelId} role="tabpanel" aria-labelledby={tabId(state.section)} className="doc-panel">
                <header className="doc-panel-head">
                  <p className="doc-panel-kicker">{tool.code} WORKSPACE</p>
                  <h2>{sectionTitle(state.section, tool.id)}</h2>
                  <p>{tool.descriptionZh}</p>
                </header>
                <SectionContent
                  section={state.section}
                  document={document}
                  capture={state.capture}
                  figures={figures}
                  dispatch={dispatch}
                  onPicture={onPicture}
                />
              </div>
            </section>
            <aside className="doc-side">
              {tool.id === "margin-guard" ? (
                <MarginResultPanel result={figures.margin} unit={unit} targetMarginRate={document.margin.targetMarginRate} />
              ) : (
                <DocumentPreview document={document} />
              )}
            </aside>
          </div>
        </div>
        {state.loading && <LoadingOverlay />}
        {aiOpen && (
          <AiFillDialog
            recognize={editor.lookups.recognize}
            onApply={(fields) => dispatch({ type: "recognized", fields })}
            onClose={() => setAiOpen(false)}
          />
        )}
        {state.pendingExport && (
          <ExportCheckDialog
            warnings={state.pendingExport.warnings}
            onBack={editor.cancelExport}
            onExportAnyway={editor.confirmExport}
          />
        )}
      </div>
    </EditorLookupsContext>
  );
}
