// The calculator tools page, as the shell mounts it.
export { CalculatorsPage } from "./CalculatorsPage";
