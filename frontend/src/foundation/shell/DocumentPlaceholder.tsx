import { useBrand } from "../brand/BrandProvider";
import { DOCUMENT_TOOL_TITLES, type DocumentWindowParams } from "./documentWindow";

// Shown in a document window until the editor exists; named like the window's title.
export function DocumentPlaceholder({ params }: { params: DocumentWindowParams }) {
  const brand = useBrand();
  return (
    <section className="document-placeholder">
      <h1>
        <span id="brand-name">{brand.nameZh}</span>
        {` · ${DOCUMENT_TOOL_TITLES[params.toolId]}`}
      </h1>
      <p>此功能即将上线</p>
    </section>
  );
}
