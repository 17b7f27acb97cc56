import { useState } from "react";

import { openToolWindow, TOOL_CARDS, type ToolCard } from "./toolCards";

// The six tools; each opens its own window. The last one chosen stays marked.
export function ToolGrid(props: {
  moduleTitle: string;
  openDocumentTool: (toolId: string) => Promise<void>;
  showToast: (message: string) => void;
}) {
  const [selected, setSelected] = useState(TOOL_CARDS[0]!.toolId);
  const choose = (card: ToolCard) => {
    setSelected(card.toolId);
    void openToolWindow(card, props.openDocumentTool, props.showToast);
  };
  return (
    <section className="tool-grid" aria-label={`${props.moduleTitle}功能`}>
      {TOOL_CARDS.map((card) => (
        <button
          key={card.toolId}
          type="button"
          className="tool-card"
          aria-label={`打开${card.name}`}
          aria-pressed={selected === card.toolId}
          onClick={() => choose(card)}
        >
          <span className="tool-code">{card.code}</span>
          <strong>{card.name}</strong>
          <span className="tool-description">{card.description}</span>
        </button>
      ))}
    </section>
  );
}
