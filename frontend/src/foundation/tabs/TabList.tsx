import { useRef, type KeyboardEvent } from "react";

// One tab: its id (also the stem of the element ids) and its visible label.
export type TabChoice<T extends string> = readonly [T, string];

export const tabElementId = (prefix: string, tab: string) => `${prefix}-tab-${tab}`;
export const tabPanelId = (prefix: string, tab: string) => `${prefix}-panel-${tab}`;

// A row of tabs following the WAI-ARIA tabs pattern: only the selected tab is in the Tab
// order; Arrow keys, Home and End move between the tabs and select them at once. The panel
// is the caller's, with the ids above.
export function TabList<T extends string>(props: {
  tabs: readonly TabChoice<T>[];
  tab: T;
  onSelect: (tab: T) => void;
  label: string;
  idPrefix: string;
  className: string;
}) {
  const { tabs, idPrefix } = props;
  const list = useRef<HTMLDivElement>(null);
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const at = tabs.findIndex(([tab]) => tab === props.tab);
    const moves: Record<string, number> = {
      ArrowRight: at + 1,
      ArrowLeft: at - 1,
      Home: 0,
      End: tabs.length - 1,
    };
    const target = moves[event.key];
    if (target === undefined) return;
    event.preventDefault();
    const [next] = tabs[(target + tabs.length) % tabs.length]!;
    props.onSelect(next);
    list.current?.querySelector<HTMLElement>(`#${tabElementId(idPrefix, next)}`)?.focus();
  };
  return (
    <div
      ref={list}
      className={props.className}
      role="tablist"
      aria-label={props.label}
      onKeyDown={onKeyDown}
    >
      {tabs.map(([tab, label]) => (
        <button
          key={tab}
          id={tabElementId(idPrefix, tab)}
          type="button"
          role="tab"
          aria-selected={props.tab === tab}
          aria-controls={tabPanelId(idPrefix, tab)}
          tabIndex={props.tab === tab ? 0 : -1}
          onClick={() => props.onSelect(tab)}
        >
          {label}
        </button>
      ))}
    </div>
  );
}
