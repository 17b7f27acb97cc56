import { useRef, type PointerEvent } from "react";

import { useBrand } from "../brand/BrandProvider";
import { BrandMark } from "./BrandMark";
import {
  moveCapsule,
  NO_DRAG,
  pressCapsule,
  releaseCapsule,
  type CapsuleDrag,
} from "./capsuleDrag";
import { capturePointer, screenPoint, type WindowDragHandlers } from "./windowDrag";

export interface CapsuleViewProps {
  notice: string | null;
  reduceMotion: boolean;
  onExpand: () => void;
  drag: WindowDragHandlers;
}

// The collapsed main window: one button that opens the window on click and moves it on drag.
export function CapsuleView({ notice, reduceMotion, onExpand, drag }: CapsuleViewProps) {
  const brand = useBrand();
  const state = useRef<CapsuleDrag>(NO_DRAG);
  const suppressClick = useRef(false);

  const onPointerDown = (event: PointerEvent<HTMLButtonElement>) => {
    if (event.button !== 0) return;
    suppressClick.current = false;
    capturePointer(event);
    state.current = pressCapsule(screenPoint(event));
  };
  const onPointerMove = (event: PointerEvent<HTMLButtonElement>) => {
    const [next, effect] = moveCapsule(state.current, screenPoint(event));
    state.current = next;
    if (effect.kind === "begin") {
      drag.begin(effect.at.x, effect.at.y);
      drag.move(effect.then.x, effect.then.y);
    } else if (effect.kind === "move") {
      drag.move(effect.to.x, effect.to.y);
    }
  };
  const onPointerUp = () => {
    const { next, endDrag } = releaseCapsule(state.current);
    state.current = next;
    if (endDrag) {
      suppressClick.current = true;
      drag.end();
    }
  };
  const onClick = () => {
    if (suppressClick.current) {
      suppressClick.current = false;
      return;
    }
    onExpand();
  };

  const pending = notice !== null;
  const classes = ["capsule", reduceMotion ? "" : "is-floating", pending ? "has-notice" : ""];
  return (
    <div className="capsule-window">
      <button
        type="button"
        className={classes.filter(Boolean).join(" ")}
        aria-label={`打开${brand.nameZh}`}
        title="单击打开，拖动移动"
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerUp}
        onPointerCancel={onPointerUp}
        onClick={onClick}
      >
        <span className="capsule-tick tick-tl" aria-hidden="true" />
        <span className="capsule-tick tick-tr" aria-hidden="true" />
        <span className="capsule-tick tick-bl" aria-hidden="true" />
        <span className="capsule-tick tick-br" aria-hidden="true" />
        <span className="capsule-light" aria-hidden="true" />
        <BrandMark className="capsule-core" />
        <span className="capsule-name">{brand.nameZh}</span>
        <span className="capsule-summary">{pending ? "展开失败" : "7 项技能就绪"}</span>
        {pending && (
          <span className="capsule-badge" aria-hidden="true">
            !
          </span>
        )}
      </button>
      <span className="visually-hidden" role="alert">
        {notice ?? ""}
      </span>
    </div>
  );
}
