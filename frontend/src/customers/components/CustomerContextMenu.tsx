import { useEffect, useRef, type KeyboardEvent } from "react";

import type { CustomerRecord } from "../api/types";
import { customerDisplayName } from "../model/displayName";
import { isPinned } from "../list/pinnedFirst";

export type MenuCommand = "open" | "edit" | "copy" | "intake" | "today" | "pin" | "delete";

export interface CustomerContextMenuProps {
  customer: CustomerRecord;
  x: number;
  y: number;
  onCommand: (command: MenuCommand) => void;
  onClose: () => void;
}

function items(customer: CustomerRecord): Array<[MenuCommand, string]> {
  return [
    ["open", "查看客户详情"],
    ["edit", "编辑联系方式"],
    ["copy", "复制客户资料"],
    ["intake", "AI 录入最新沟通"],
    ["today", "设为今日跟进"],
    ["pin", isPinned(customer) ? "取消置顶" : "置顶客户"],
    ["delete", "删除客户"],
  ];
}

// Closes on any click, on a window resize and on Escape; arrow keys move between items.
export function CustomerContextMenu(props: CustomerContextMenuProps) {
  const { onClose } = props;
  const menu = useRef<HTMLDivElement>(null);

  useEffect(() => {
    menu.current?.querySelector<HTMLElement>("[role=menuitem]")?.focus();
    const onKey = (event: globalThis.KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      onClose();
    };
    window.addEventListener("click", onClose);
    window.addEventListener("resize", onClose);
    window.addEventListener("keydown", onKey, true);
    return () => {
      window.removeEventListener("click", onClose);
      window.removeEventListener("resize", onClose);
      window.removeEventListener("keydown", onKey, true);
    };
  }, [onClose]);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key !== "ArrowDown" && event.key !== "ArrowUp") return;
    event.preventDefault();
    const entries = Array.from(menu.current?.querySelectorAll<HTMLElement>("[role=menuitem]") ?? []);
    const at = entries.indexOf(document.activeElement as HTMLElement);
    const step = event.key === "ArrowDown" ? 1 : -1;
    entries[(at + step + entries.length) % entries.length]?.focus();
  };

  const name = customerDisplayName(props.customer);
  return (
    <div
      ref={menu}
      className="customer-menu"
      role="menu"
      aria-label={`${name} 客户快捷操作`}
      style={{ left: props.x, top: props.y }}
      onKeyDown={onKeyDown}
      onContextMenu={(event) => event.preventDefault()}
    >
      <div className="customer-menu-header" aria-hidden="true">
        <strong>{name}</strong>
        <span>客户快捷操作</span>
      </div>
      {items(props.customer).map(([command, label]) => (
        <button
          key={command}
          type="button"
          role="menuitem"
          tabIndex={-1}
          className={command === "delete" ? "is-danger" : undefined}
          onClick={() => props.onCommand(command)}
        >
          {label}
        </button>
      ))}
    </div>
  );
}
