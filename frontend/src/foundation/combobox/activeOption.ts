// Arrow keys in a combobox list: move the active option, wrapping round at either end.
// -1 means no option is active (an empty list).
export function movedOption(active: number, count: number, step: 1 | -1): number {
  if (count === 0) return -1;
  if (active < 0) return step > 0 ? 0 : count - 1;
  return (active + step + count) % count;
}
