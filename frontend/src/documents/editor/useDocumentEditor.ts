// The editor window's behaviour: opening, editing, saving, pictures and export, over the
// state of editorState.ts. Host calls go through the bridge only.
import { useCallback, useEffect, useMemo, useReducer, useRef } from "react";

import { quit, saveExportFile } from "../../foundation/bridge";
import { getDocument, saveDocument } from "../api/documentCalls";
import { failureText } from "../../foundation/bridge/errorText";
import type { DocumentRecord } from "../api/types";
import { computeDocumentTotals } from "../calc/totals";
import type { ExportFormat } from "../export/exporter";
import { exportDocumentFile } from "../export/exporters";
import { newDocumentPayload, type DocumentPayload } from "../model/payload";
import { buildDocumentRecord, DRAFT_STATUS, FINAL_STATUS, type DocumentStatus } from "../model/record";
import { producesRecords } from "../model/tools";
import { editorReducer, initialEditorState, type EditorAction, type EditorState } from "./editorState";
import { exportWarnings } from "./exportChecks";
import { runExport } from "./exportFlow";
import type { EditorLookups } from "./lookupsContext";
import { openDocument, openKind, type OpenRequest } from "./openDocument";
import { PICTURE_FAILED, processPicture, type PictureKind } from "./pictures";
import { PROFILE_SAVE_FAILED, readSellerProfile, withSellerProfile, writeSellerProfile } from "./sellerProfile";
import { useLookups } from "./useLookups";

export const SAVE_FAILED = "单据保存失败，请重试";

export function savedMessage(status: DocumentStatus, version: number): string {
  return status === FINAL_STATUS ? `已定稿 · V${version}` : `草稿已保存 · V${version}`;
}

export interface DocumentEditor {
  state: EditorState;
  dispatch: (action: EditorAction) => void;
  storesRecords: boolean;
  save: (status: DocumentStatus) => void;
  requestExport: (format: ExportFormat) => void;
  confirmExport: () => void;
  cancelExport: () => void;
  uploadPicture: (kind: PictureKind, file: File, itemId?: string) => void;
  close: () => void;
  lookups: EditorLookups;
}

function startState(request: OpenRequest): EditorState {
  const document = withSellerProfile(newDocumentPayload(request.toolId), readSellerProfile());
  return initialEditorState(document, openKind(request) !== "new");
}

export function useDocumentEditor(request: OpenRequest): DocumentEditor {
  const [state, dispatch] = useReducer(editorReducer, request, startState);
  const stateRef = useRef(state);
  stateRef.current = state;
  const storesRecords = producesRecords(request.toolId);
  const requestRef = useRef(request);

  useEffect(() => {
    let live = true;
    void openDocument(requestRef.current, (id) => getDocument(id, 0)).then((result) => {
      // A window closed while reading ignores the late answer.
      if (live && result) dispatch({ type: "opened", ...result });
    });
    return () => {
      live = false;
    };
  }, []);

  useEffect(() => {
    if (state.sellerEdits === 0) return;
    if (!writeSellerProfile(stateRef.current.document)) dispatch({ type: "status", message: PROFILE_SAVE_FAILED });
  }, [state.sellerEdits]);

  // One save of `document`; rejects after showing the failure. Saved only if nothing was
  // typed meanwhile.
  const saveVersion = useCallback(
    async (document: DocumentPayload, basedOn: DocumentRecord | null, status: DocumentStatus) => {
      dispatch({ type: "busy", saving: true });
      try {
        const total = computeDocumentTotals(document.items, document).grandTotal;
        const record = buildDocumentRecord(document, total, basedOn, status, stateRef.current.provenance);
        const stored = await saveDocument(record);
        dispatch({ type: "saved", record: stored, document, message: savedMessage(status, stored.version) });
        return stored;
      } catch (error) {
        dispatch({ type: "status", message: failureText(error, SAVE_FAILED) });
        throw error;
      } finally {
        dispatch({ type: "busy", saving: false });
      }
    },
    [],
  );

  const save = useCallback(
    (status: DocumentStatus) => {
      const current = stateRef.current;
      if (!storesRecords || current.saving || current.exporting || current.loading) return;
      saveVersion(current.document, current.existing, status).catch(() => undefined);
    },
    [storesRecords, saveVersion],
  );

  const exportNow = useCallback(
    async (format: ExportFormat) => {
      const current = stateRef.current;
      const document = current.document;
      dispatch({ type: "busy", exporting: true });
      await runExport({
        format,
        existing: current.existing,
        needsDraft: current.existing === null || !current.saved,
        saveDraft: async () => (storesRecords ? saveVersion(document, current.existing, DRAFT_STATUS) : null),
        saveFinal: async (basedOn) => {
          if (storesRecords) await saveVersion(document, basedOn, FINAL_STATUS);
          else dispatch({ type: "saved", record: null, document });
        },
        produce: () => exportDocumentFile(document, format),
        saveFile: saveExportFile,
        report: (message) => dispatch({ type: "status", message }),
      });
      dispatch({ type: "busy", exporting: false });
    },
    [storesRecords, saveVersion],
  );

  const requestExport = useCallback(
    (format: ExportFormat) => {
      const current = stateRef.current;
      if (current.exporting || current.loading) return;
      const warnings = exportWarnings(current.document);
      if (warnings.length > 0) dispatch({ type: "pendingExport", pending: { format, warnings } });
      else void exportNow(format);
    },
    [exportNow],
  );

  const confirmExport = useCallback(() => {
    const pending = stateRef.current.pendingExport;
    dispatch({ type: "pendingExport", pending: null });
    if (pending) void exportNow(pending.format);
  }, [exportNow]);

  const cancelExport = useCallback(() => dispatch({ type: "pendingExport", pending: null }), []);

  const uploadPicture = useCallback((kind: PictureKind, file: File, itemId?: string) => {
    dispatch({ type: "picture", message: "" });
    processPicture(file, kind).then(
      (url) =>
        dispatch(
          itemId === undefined
            ? { type: "field", key: "logoDataUrl", value: url }
            : { type: "item", id: itemId, key: "imageDataUrl", value: url },
        ),
      (error) => dispatch({ type: "picture", message: failureText(error, PICTURE_FAILED[kind]) }),
    );
  }, []);

  const close = useCallback(() => void quit().catch(() => undefined), []);
  const lookups = useLookups(dispatch, stateRef);

  return useMemo(
    () => ({ state, dispatch, storesRecords, save, requestExport, confirmExport, cancelExport, uploadPicture, close, lookups }),
    [state, storesRecords, save, requestExport, confirmExport, cancelExport, uploadPicture, close, lookups],
  );
}


