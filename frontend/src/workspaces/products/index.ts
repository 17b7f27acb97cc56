// The product model other features (documents) build on.
export type { ProductAsset, ProductQuestion, ProductRecord } from "./api/types";
export { blankProduct, UNNAMED_PRODUCT } from "./api/blankProduct";
export { listProducts, readProductAssetThumbnail } from "./api/productCalls";
