// Thumbnails of the assets the page shows, asked for once per asset id and kept for the life of
// the page. A failed one is asked for again when the needed set next changes.
import { useEffect, useMemo, useRef, useState } from "react";

import { readProductAssetThumbnail } from "../../foundation/bridge";
import type { ProductRecord } from "../../foundation/bridge/types";
import { neededThumbnails, thumbnailsToFetch } from "./thumbnailNeeds";

// Answers arriving close together are drawn in one go.
const REDRAW_DELAY_MS = 40;

export function useThumbnails(
  products: readonly ProductRecord[],
  selected: ProductRecord | null,
  kind: string,
): ReadonlyMap<string, string> {
  const cache = useRef(new Map<string, string>());
  // A fresh copy after each batch of answers, so that memoised views see the change.
  const [shown, setShown] = useState<ReadonlyMap<string, string>>(() => new Map());
  const pending = useRef(new Set<string>());
  const redraw = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const needed = useMemo(() => neededThumbnails(products, selected, kind), [products, selected, kind]);
  const key = needed.join("\n");

  useEffect(() => () => clearTimeout(redraw.current), []);

  useEffect(() => {
    const scheduleRedraw = () => {
      redraw.current ??= setTimeout(() => {
        redraw.current = undefined;
        setShown(new Map(cache.current));
      }, REDRAW_DELAY_MS);
    };
    for (const id of thumbnailsToFetch(needed, cache.current, pending.current)) {
      pending.current.add(id);
      readProductAssetThumbnail(id)
        .then((url) => {
          if (url) cache.current.set(id, url);
        })
        .catch(() => undefined)
        .finally(() => {
          pending.current.delete(id);
          scheduleRedraw();
        });
    }
    // `needed` changes with every edit of the open product; only a new set of ids counts.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key]);

  return shown;
}
