// The product model that the products workspace and the document editor build on: the
// product record, its assets and the product library's operations.
export type { ProductAsset, ProductQuestion, ProductRecord } from "./api/types";
export { blankProduct, UNNAMED_PRODUCT } from "./api/blankProduct";
export { demoProducts } from "./model/demoProducts";
export {
  copyProductAssets,
  deleteProduct,
  deleteProductAsset,
  importProductAssets,
  listProducts,
  openProductAsset,
  openProductAssetFolder,
  productBrowserAnswers,
  readProductAsset,
  readProductAssetThumbnail,
  saveProduct,
} from "./api/productCalls";
