import {
  Calculator,
  FileBox,
  Handshake,
  House,
  NotebookPen,
  PackageSearch,
  Settings,
  Users,
  type LucideIcon,
} from "lucide-react";

import { visibleDestinations, type Destination, type DestinationId } from "./destinations";

const ICONS: Partial<Record<DestinationId, LucideIcon>> = {
  home: House,
  orders: FileBox,
  customers: Users,
  products: PackageSearch,
  calculators: Calculator,
  memo: NotebookPen,
  cooperation: Handshake,
  settings: Settings,
};

export interface NavigationRailProps {
  active: string;
  partnersAllowed: boolean;
  onNavigate: (id: DestinationId) => void;
}

function RailButton({
  destination,
  active,
  onNavigate,
}: {
  destination: Destination;
  active: boolean;
  onNavigate: (id: DestinationId) => void;
}) {
  const Icon = ICONS[destination.id];
  const classes = ["rail-button", active ? "is-active" : "", Icon ? "" : "rail-enterprise"];
  return (
    <button
      type="button"
      className={classes.filter(Boolean).join(" ")}
      aria-label={destination.label}
      title={destination.label}
      aria-current={active ? "page" : undefined}
      onClick={() => onNavigate(destination.id)}
    >
      {Icon ? <Icon size={17} aria-hidden="true" /> : <span aria-hidden="true">企</span>}
    </button>
  );
}

export function NavigationRail({ active, partnersAllowed, onNavigate }: NavigationRailProps) {
  const destinations = visibleDestinations(partnersAllowed);
  const top = destinations.filter((destination) => destination.id !== "settings");
  const settings = destinations.find((destination) => destination.id === "settings");
  return (
    <nav className="navigation-rail" aria-label="主要工具">
      {top.map((destination) => (
        <RailButton
          key={destination.id}
          destination={destination}
          active={active === destination.id}
          onNavigate={onNavigate}
        />
      ))}
      <span className="rail-space" />
      {settings && (
        <RailButton
          destination={settings}
          active={active === settings.id}
          onNavigate={onNavigate}
        />
      )}
    </nav>
  );
}
