import { StrictMode } from "react";
import { createRoot } from "react-dom/client";

import { App } from "./app/App";
import "./app/app.css";
import { installRecordModels } from "./app/recordModels";
import { registerDocumentOutputs } from "./documents/output/producer";

installRecordModels();
registerDocumentOutputs();

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
