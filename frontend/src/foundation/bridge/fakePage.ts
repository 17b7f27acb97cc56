// A stand-in for the page's window in tests that run without a DOM: page storage, address,
// popups and screen, plus an optional host binding object.
import { MemoryStorage } from "../storage/memoryStorage";
import type { TarnwickHost } from "./host";

export interface OpenedPopup {
  url: string;
  name: string;
  features: string;
}

export interface FakePage {
  localStorage: MemoryStorage;
  location: { href: string; search: string };
  opened: OpenedPopup[];
  open: (url: string, name: string, features: string) => null;
  tarnwickHost?: TarnwickHost;
}

export function fakePage(address = "http://127.0.0.1:5173/", host?: TarnwickHost): FakePage {
  const url = new URL(address);
  const opened: OpenedPopup[] = [];
  return {
    localStorage: new MemoryStorage(),
    location: { href: url.href, search: url.search },
    opened,
    open(popupUrl, name, features) {
      opened.push({ url: popupUrl, name, features });
      return null;
    },
    ...(host ? { tarnwickHost: host } : {}),
  };
}
