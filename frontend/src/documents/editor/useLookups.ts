// The editor's lookups over the bridge: the window customer list, product choice with its
// thumbnail, the buyer capture and the AI recognition.
import { useMemo, useRef, type RefObject } from "react";

import {
  normalizeCustomer,
  listCustomers,
  saveCustomerContact,
  saveCustomerQuoteRecord,
} from "../../customers";
import { listProducts, readProductAssetThumbnail } from "../../products";
import { recognizeDocument } from "../api/documentCalls";
import type { CustomerRecord } from "../../customers";
import type { ProductRecord } from "../../products";
import { cachedList } from "../lookups/cachedList";
import { capturedStatus, failedCapture, savingCapture } from "../lookups/captureStatus";
import { productPicture } from "../lookups/lineFromProduct";
import { captureBuyerAsCustomer } from "../model/captureBuyer";
import type { DocumentPayload } from "../model/payload";
import type { EditorAction, EditorState } from "./editorState";
import type { EditorLookups } from "./lookupsContext";

export const PRODUCT_PICTURE_FAILED = "产品图片读取失败，其他产品资料已正常带入";

const sameCustomer = (a: CustomerRecord, b: CustomerRecord) => a.id === b.id;

// "" when the product has no photo; undefined when reading it failed.
async function thumbnailOf(product: ProductRecord): Promise<string | undefined> {
  const asset = productPicture(product);
  if (!asset) return "";
  try {
    return await readProductAssetThumbnail(asset.id);
  } catch {
    return undefined;
  }
}

export function useLookups(dispatch: (action: EditorAction) => void, stateRef: RefObject<EditorState>): EditorLookups {
  const customers = useRef(cachedList(listCustomers)).current;
  // The capture before this one, until the host answered it.
  const previousCapture = useRef<Promise<void>>(Promise.resolve());

  return useMemo<EditorLookups>(() => {
    const chooseProduct = async (itemId: string, product: ProductRecord) => {
      const picture = await thumbnailOf(product);
      if (picture === undefined) dispatch({ type: "picture", message: PRODUCT_PICTURE_FAILED });
      dispatch({ type: "pickProduct", id: itemId, product, picture: picture ?? "" });
    };

    // The document as the user left it when asking; its status is shown only while the buyer
    // is still that one.
    const capture = async (document: DocumentPayload) => {
      const buyer = document.buyer;
      try {
        const result = captureBuyerAsCustomer(document, await customers.get(), new Date());
        const save = result.includedQuote ? saveCustomerQuoteRecord : saveCustomerContact;
        customers.put(normalizeCustomer(await save(result.customer)), sameCustomer);
        dispatch({ type: "capture", capture: capturedStatus(result), buyer });
      } catch (error) {
        dispatch({ type: "capture", capture: failedCapture(stateRef.current.capture, error), buyer });
      }
    };

    // Editing the buyer makes the button usable while a capture is still on its way; the next
    // one waits for it, so that it finds the customer the first one stored.
    const captureBuyer = () => {
      const { capture: start, document } = stateRef.current;
      if (start.state === "saving") return;
      dispatch({ type: "capture", capture: savingCapture(start), buyer: document.buyer });
      previousCapture.current = previousCapture.current.then(() => capture(document));
    };

    return {
      customers: customers.get,
      readProducts: listProducts,
      chooseProduct: (itemId, product) => void chooseProduct(itemId, product),
      captureBuyer,
      recognize: (text) => recognizeDocument(stateRef.current.document.toolId, text),
    };
  }, [customers, dispatch, stateRef]);
}
