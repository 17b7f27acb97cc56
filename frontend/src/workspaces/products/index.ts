// The products workspace, as the shell mounts it.
export { ProductsWorkspace } from "./components/ProductsWorkspace";
