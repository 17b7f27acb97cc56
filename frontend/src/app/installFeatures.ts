// What the features hand to the foundation before the interface starts: their browser-mode
// answers to the bridge's calls and the document exporters.
import { customerBrowserAnswers } from "../customers/api/customerCalls";
import { orderBrowserAnswers } from "../customers/api/orderCalls";
import { documentBrowserAnswers } from "../documents/api/documentCalls";
import { registerDocumentOutputs } from "../documents/output/producer";
import { registerBrowserAnswers } from "../foundation/bridge";
import { rateBrowserAnswers } from "../workspaces/home/api/rateCalls";
import { productBrowserAnswers } from "../products/api/productCalls";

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
