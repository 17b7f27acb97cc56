import { Minus, Pin, PinOff, X } from "lucide-react";
import { useRef, type PointerEvent } from "react";

import { useBrand } from "../brand/BrandProvider";
import { BrandMark } from "./BrandMark";
import { capturePointer, screenPoint, type WindowDragHandlers } from "./windowDrag";

export interface TitleBarProps {
  pinned: boolean;
  onCollapse: () => void;
  onClose: () => void;
  onTogglePin: () => void;
  drag: WindowDragHandlers;
}

export function TitleBar({ pinned, onCollapse, onClose, onTogglePin, drag }: TitleBarProps) {
  const brand = useBrand();
  const dragging = useRef(false);

  // A press anywhere but on a button drags the window straight away.
  const onPointerDown = (event: PointerEvent<HTMLElement>) => {
    if (event.button !== 0 || (event.target as Element).closest("button")) return;
    dragging.current = true;
    capturePointer(event);
    const { x, y } = screenPoint(event);
    drag.begin(x, y);
  };
  const onPointerMove = (event: PointerEvent<HTMLElement>) => {
    if (!dragging.current) return;
    const { x, y } = screenPoint(event);
    drag.move(x, y);
  };
  const onPointerUp = () => {
    if (!dragging.current) return;
    dragging.current = false;
    drag.end();
  };

  const pinLabel = pinned ? "取消置顶" : "置顶";
  const closeLabel = `收回${brand.nameZh}`;
  return (
    <header
      className="title-bar"
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerUp}
      onPointerCancel={onPointerUp}
    >
      <div className="title-brand">
        <BrandMark className="brand-mark" />
        <span id="brand-name">{brand.nameZh}</span>
        <span className="brand-name-en">{brand.nameEn}</span>
      </div>
      <div className="window-controls" role="group" aria-label="窗口控制">
        <button type="button" aria-label="收起" title="收起" onClick={onCollapse}>
          <Minus size={15} aria-hidden="true" />
        </button>
        <button
          type="button"
          aria-label={pinLabel}
          title={pinLabel}
          aria-pressed={pinned}
          className={pinned ? "is-active" : undefined}
          onClick={onTogglePin}
        >
          {pinned ? <PinOff size={14} aria-hidden="true" /> : <Pin size={14} aria-hidden="true" />}
        </button>
        <button
          type="button"
          className="window-close"
          aria-label={closeLabel}
          title={closeLabel}
          onClick={onClose}
        >
          <X size={15} aria-hidden="true" />
        </button>
      </div>
    </header>
  );
}
