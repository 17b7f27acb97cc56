// The memos page, as the shell mounts it.
export { MemosPage } from "./MemosPage";
