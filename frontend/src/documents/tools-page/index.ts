export { DocumentToolsPage, type DocumentToolsPageProps } from "./DocumentToolsPage";
