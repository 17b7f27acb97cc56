// Thumbnail reads a few at a time, in the order wanted. A catalogue of hundreds of products
// wants hundreds of thumbnails at once; starting every read at once costs the page's main
// thread while the catalogue is first drawn, and the connection limit lets only a few run
// anyway.
export interface ThumbnailQueue {
  // The ids to read next, in order, in place of those still waiting: a read already under way
  // carries on, one no longer wanted is not started.
  want: (ids: readonly string[]) => void;
  // The ids whose read is under way.
  readonly underWay: ReadonlySet<string>;
}

// `read` settles once the id's answer was taken care of (it must not reject).
export function thumbnailQueue(read: (id: string) => Promise<void>, limit: number): ThumbnailQueue {
  const underWay = new Set<string>();
  let waiting: string[] = [];

  const pump = () => {
    while (underWay.size < limit && waiting.length > 0) {
      const id = waiting.shift() as string;
      underWay.add(id);
      void read(id).finally(() => {
        underWay.delete(id);
        pump();
      });
    }
  };

  return {
    want(ids) {
      waiting = ids.filter((id) => !underWay.has(id));
      pump();
    },
    underWay,
  };
}
