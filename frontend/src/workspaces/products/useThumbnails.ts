// Thumbnails of the assets the page shows, asked for once per asset id and kept for the life of
// the page. A failed one is asked for again when the needed set next changes.
import { useEffect, useMemo, useRef, useState } from "react";

import { readProductAssetThumbnail } from "../../products";
import type { ProductRecord } from "../../products";
import { neededThumbnails, thumbnailsToFetch } from "./thumbnailNeeds";
import { thumbnailQueue, type ThumbnailQueue } from "./thumbnailQueue";

// Answers arriving close together are drawn in one go.
const REDRAW_DELAY_MS = 40;
// Reads under way at once: as many as a browser keeps connections to one host.
const READS_AT_ONCE = 6;

export function useThumbnails(
  products: readonly ProductRecord[],
  selected: ProductRecord | null,
  kind: string,
): ReadonlyMap<string, string> {
  const cache = useRef(new Map<string, string>());
  // A fresh copy after each batch of answers, so that memoised views see the change.
  const [shown, setShown] = useState<ReadonlyMap<string, string>>(() => new Map());
  const redraw = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const queue = useRef<ThumbnailQueue | null>(null);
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
    queue.current ??= thumbnailQueue(
      (id) =>
        readProductAssetThumbnail(id)
          .then((url) => {
            if (url) cache.current.set(id, url);
          })
          .catch(() => undefined)
          .finally(scheduleRedraw),
      READS_AT_ONCE,
    );
    queue.current.want(thumbnailsToFetch(needed, cache.current, queue.current.underWay));
    // `needed` changes with every edit of the open product; only a new set of ids counts.
  }, [key]);

  return shown;
}
