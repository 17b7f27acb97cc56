import { useMemo, useRef, useState } from "react";

import type { ProductRecord } from "../../../products";
import { Combobox } from "../../../foundation/combobox/Combobox";
import { cachedList } from "../../lookups/cachedList";
import { searchProductLibrary } from "../../model/productSearch";
import { useEditorLookups } from "../lookupsContext";

export const NO_PRODUCT_MATCH = "产品库中没有匹配项";

const productTitle = (product: ProductRecord) => `${product.sku} · ${product.name}`;

function productDetails(product: ProductRecord): string {
  return [product.englishName, product.material, product.hsCode].filter((part) => part !== "").join(" · ");
}

// Finds a product of the library for line n. The library is read on the first non-empty
// search and kept; a read that failed shows nothing and is tried again on the next keystroke.
export function ProductPicker({ n, itemId }: { n: number; itemId: string }) {
  const lookups = useEditorLookups();
  const library = useRef(cachedList(lookups.readProducts)).current;
  const [query, setQuery] = useState("");
  const [products, setProducts] = useState<readonly ProductRecord[] | null>(null);
  const options = useMemo(() => searchProductLibrary(query, products ?? []), [query, products]);

  return (
    <div className="doc-lookup">
      <Combobox
        label={`搜索产品库 ${n}`}
        placeholder="从产品库搜索 SKU、名称、材质或 HS Code"
        listLabel={`产品库搜索结果 ${n}`}
        value={query}
        onInput={(text) => {
          setQuery(text);
          if (text.trim() !== "") library.get().then(setProducts, () => undefined);
        }}
        options={options}
        optionKey={(product) => product.id}
        renderOption={(product) => (
          <>
            <strong>{productTitle(product)}</strong>
            <small>{productDetails(product)}</small>
          </>
        )}
        onChoose={(product) => {
          setQuery(productTitle(product));
          lookups.chooseProduct(itemId, product);
        }}
        emptyText={products ? NO_PRODUCT_MATCH : undefined}
      />
    </div>
  );
}
