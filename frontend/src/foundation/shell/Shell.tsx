import type { ReactNode } from "react";

import type { DestinationId } from "./destinations";
import { NavigationRail } from "./NavigationRail";
import { PrivacyFooter } from "./PrivacyFooter";
import { TitleBar } from "./TitleBar";
import type { WindowDragHandlers } from "./windowDrag";

export interface ShellProps {
  active: string;
  pinned: boolean;
  partnersAllowed: boolean;
  children: ReactNode;
  onCollapse: () => void;
  onClose: () => void;
  onTogglePin: () => void;
  onNavigate: (id: DestinationId) => void;
  drag: WindowDragHandlers;
}

// The expanded main window: title bar, rail, one page and the privacy line.
export function Shell(props: ShellProps) {
  return (
    <div className="app-shell">
      <TitleBar
        pinned={props.pinned}
        onCollapse={props.onCollapse}
        onClose={props.onClose}
        onTogglePin={props.onTogglePin}
        drag={props.drag}
      />
      <div className="shell-body">
        <NavigationRail
          active={props.active}
          partnersAllowed={props.partnersAllowed}
          onNavigate={props.onNavigate}
        />
        <div className="shell-content">
          <main className="shell-page">{props.children}</main>
          <PrivacyFooter />
        </div>
      </div>
    </div>
  );
}
