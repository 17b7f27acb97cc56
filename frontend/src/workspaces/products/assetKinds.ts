// The five kinds of product material, in the order of the panel's tabs.
export type AssetKind = "real-photo" | "supplier-photo" | "packaging-photo" | "video" | "file";

export interface AssetKindInfo {
  kind: AssetKind;
  label: string;
  short: string;
  tileText: string;
  photo: boolean;
}

export const ASSET_KINDS: readonly AssetKindInfo[] = [
  { kind: "real-photo", label: "实拍图", short: "实拍", tileText: "载入图片", photo: true },
  { kind: "supplier-photo", label: "供应商图", short: "供应商", tileText: "载入图片", photo: true },
  { kind: "packaging-photo", label: "包装图", short: "包装", tileText: "载入图片", photo: true },
  { kind: "video", label: "视频", short: "视频", tileText: "打开视频", photo: false },
  { kind: "file", label: "其他资料", short: "文件", tileText: "打开文件", photo: false },
];

export function kindInfo(kind: AssetKind): AssetKindInfo {
  return ASSET_KINDS.find((info) => info.kind === kind) ?? ASSET_KINDS[0];
}
