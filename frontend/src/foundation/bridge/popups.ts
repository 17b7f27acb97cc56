// Document windows in browser mode: popups on this page's address with the launch parameters
// in the query. The window name is fixed per tool, record or derivation, so opening the same
// one again reuses its window.

export const POPUP_FEATURES = "popup,width=980,height=700,resizable=yes";

export interface PopupTarget {
  url: string;
  name: string;
}

function withQuery(address: string, change: (query: URLSearchParams) => void): string {
  const url = new URL(address);
  change(url.searchParams);
  return url.toString();
}

export function toolPopup(address: string, toolId: string): PopupTarget {
  return {
    url: withQuery(address, (q) => q.set("documentTool", toolId)),
    name: "tarnwick-" + toolId,
  };
}

export function recordPopup(address: string, toolId: string, recordId: string): PopupTarget {
  return {
    url: withQuery(address, (q) => {
      q.set("documentTool", toolId);
      q.set("documentRecord", recordId);
    }),
    name: "tarnwick-document-" + recordId,
  };
}

export function derivativePopup(
  address: string,
  sourceId: string,
  toolId: string,
  relation: string,
): PopupTarget {
  return {
    url: withQuery(address, (q) => {
      q.set("documentTool", toolId);
      q.delete("documentRecord");
      q.set("documentSource", sourceId);
      q.set("documentRelation", relation);
    }),
    name: "tarnwick-document-" + relation + "-" + sourceId + "-" + toolId,
  };
}

export function openPopup(target: PopupTarget): void {
  window.open(target.url, target.name, POPUP_FEATURES);
}
