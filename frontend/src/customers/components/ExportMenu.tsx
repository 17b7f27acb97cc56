import { Download } from "lucide-react";
import { useEffect, useRef } from "react";

export interface ExportMenuProps {
  open: boolean;
  exporting: boolean;
  shownCount: number;
  totalCount: number;
  onToggle: (open: boolean) => void;
  onExport: (which: "shown" | "all") => void;
}

// "导出表格" and its menu: the rows shown or every loaded customer.
export function ExportMenu(props: ExportMenuProps) {
  const { open, onToggle } = props;
  const root = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    if (!open) return undefined;
    root.current?.querySelector<HTMLElement>("[role=menuitem]")?.focus();
    const onPointer = (event: MouseEvent) => {
      if (!root.current?.contains(event.target as Node)) onToggle(false);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      onToggle(false);
      button.current?.focus();
    };
    window.addEventListener("mousedown", onPointer);
    window.addEventListener("keydown", onKey, true);
    return () => {
      window.removeEventListener("mousedown", onPointer);
      window.removeEventListener("keydown", onKey, true);
    };
  }, [open, onToggle]);

  const choose = (which: "shown" | "all") => {
    button.current?.focus();
    props.onExport(which);
  };

  return (
    <div className="export-control" ref={root}>
      <button
        ref={button}
        type="button"
        className="button-secondary"
        aria-haspopup="menu"
        aria-expanded={open}
        disabled={props.exporting}
        onClick={() => onToggle(!open)}
      >
        <Download size={14} aria-hidden="true" /> {props.exporting ? "导出中…" : "导出表格"}
      </button>
      {open && (
        <div className="export-menu" role="menu" aria-label="导出表格">
          <button type="button" role="menuitem" onClick={() => choose("shown")}>
            {`导出当前筛选（${props.shownCount} 条）`}
          </button>
          <button type="button" role="menuitem" onClick={() => choose("all")}>
            {`导出全部客户（${props.totalCount} 条）`}
          </button>
        </div>
      )}
    </div>
  );
}
