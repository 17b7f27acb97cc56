import { DOCUMENT_TOOL_TITLES, type DocumentWindowParams } from "./documentWindow";

// Shown in a document window until the editor exists.
export function DocumentPlaceholder({ params }: { params: DocumentWindowParams }) {
  return (
    <section className="document-placeholder">
      <h1>{DOCUMENT_TOOL_TITLES[params.toolId]}</h1>
      <p>此功能即将上线</p>
    </section>
  );
}
