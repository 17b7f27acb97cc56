import { X } from "lucide-react";
import { memo } from "react";

import type { DocumentToolDefinition } from "../../model/tools";

interface Props {
  brandName: string;
  tool: DocumentToolDefinition;
  saved: boolean;
  onClose: () => void;
}

// The window's drag region: the host moves the window on a press outside the buttons.
export const EditorTitleBar = memo(function EditorTitleBar({ brandName, tool, saved, onClose }: Props) {
  return (
    <header className="doc-titlebar">
      <div className="doc-titlebar-brand">
        <span className="doc-titlebar-mark">
          <span id="brand-name">{brandName}</span> · {tool.code}
        </span>
        <h1>
          {tool.titleZh} <span lang="en">{tool.titleEn}</span>
        </h1>
      </div>
      <span className={saved ? "doc-save-state" : "doc-save-state doc-unsaved"} role="status">
        {saved ? "草稿已保存" : "有未保存修改"}
      </span>
      <button type="button" className="button-ghost doc-close" aria-label="关闭窗口" title="关闭窗口" onClick={onClose}>
        <X size={16} aria-hidden="true" />
      </button>
    </header>
  );
});
