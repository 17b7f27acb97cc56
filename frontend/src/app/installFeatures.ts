// What the features hand to the foundation before the interface starts: their browser-mode
// answers to the bridge's calls and the document exporters.
import { customerBrowserAnswers, orderBrowserAnswers } from "../customers";
import { documentBrowserAnswers, registerDocumentOutputs } from "../documents";
import { registerBrowserAnswers } from "../foundation/bridge";
import { productBrowserAnswers } from "../products";
import { rateBrowserAnswers } from "../workspaces/home";

export function installBrowserAnswers(): void {
  registerBrowserAnswers(customerBrowserAnswers);
  registerBrowserAnswers(orderBrowserAnswers);
  registerBrowserAnswers(productBrowserAnswers);
  registerBrowserAnswers(documentBrowserAnswers);
  registerBrowserAnswers(rateBrowserAnswers);
}

export function installFeatures(): void {
  installBrowserAnswers();
  registerDocumentOutputs();
}
