import { memo, useRef, type KeyboardEvent } from "react";

import type { DocumentSection, DocumentToolId } from "../../model/tools";
import { sectionTitle } from "./sectionTitles";

interface Props {
  sections: readonly DocumentSection[];
  active: DocumentSection;
  toolId: DocumentToolId;
  panelId: string;
  tabId: (section: DocumentSection) => string;
  onSelect: (section: DocumentSection) => void;
}

// Tabs with automatic activation: arrows, Home and End move between sections.
export const SectionTabs = memo(function SectionTabs({ sections, active, toolId, panelId, tabId, onSelect }: Props) {
  const list = useRef<HTMLDivElement>(null);
  const onKeyDown = (event: KeyboardEvent) => {
    const index = sections.indexOf(active);
    const moves: Record<string, number> = {
      ArrowRight: (index + 1) % sections.length,
      ArrowLeft: (index - 1 + sections.length) % sections.length,
      Home: 0,
      End: sections.length - 1,
    };
    const next = moves[event.key];
    if (next === undefined) return;
    event.preventDefault();
    onSelect(sections[next]);
    list.current?.querySelectorAll<HTMLButtonElement>("[role=tab]")[next]?.focus();
  };
  return (
    <div ref={list} className="doc-tabs" role="tablist" aria-label="单据编辑章节" onKeyDown={onKeyDown}>
      {sections.map((section) => (
        <button
          key={section}
          id={tabId(section)}
          type="button"
          role="tab"
          aria-selected={section === active}
          aria-controls={panelId}
          tabIndex={section === active ? 0 : -1}
          onClick={() => onSelect(section)}
        >
          {sectionTitle(section, toolId)}
        </button>
      ))}
    </div>
  );
});
