// Logo and product pictures: checked, scaled down to fit a box (never up) on a canvas and kept
// as data URLs inside the payload.

export type PictureKind = "logo" | "product";

export const NOT_AN_IMAGE = "请选择图片文件";
export const TOO_LARGE = "图片不能超过 10 MB";
export const NO_CANVAS = "图片处理失败，请更换图片重试";
export const PICTURE_FAILED: Readonly<Record<PictureKind, string>> = { logo: "Logo 上传失败", product: "产品图片上传失败" };

export const MAX_PICTURE_BYTES = 10 * 1024 * 1024;

const BOXES: Readonly<Record<PictureKind, { width: number; height: number }>> = {
  logo: { width: 1200, height: 480 },
  product: { width: 1000, height: 1000 },
};

// The message refusing the file, or null when it may be decoded.
export function pictureFileProblem(file: { type: string; size: number }): string | null {
  if (!file.type.startsWith("image/")) return NOT_AN_IMAGE;
  if (file.size > MAX_PICTURE_BYTES) return TOO_LARGE;
  return null;
}

export function fittedSize(kind: PictureKind, width: number, height: number): { width: number; height: number } {
  const box = BOXES[kind];
  const factor = Math.min(1, box.width / width, box.height / height);
  return {
    width: Math.max(1, Math.round(width * factor)),
    height: Math.max(1, Math.round(height * factor)),
  };
}

// Logos stay PNG (transparency); product photos stay PNG only when they came as PNG.
export function encodedType(kind: PictureKind, sourceType: string): "image/png" | "image/jpeg" {
  return kind === "logo" || sourceType === "image/png" ? "image/png" : "image/jpeg";
}

async function decode(file: Blob): Promise<ImageBitmap> {
  try {
    // Decoding applies a phone photo's EXIF orientation (the default "from-image", in Chromium
    // and WebKitGTK alike), so the canvas copy, which carries no EXIF, stands upright.
    return await createImageBitmap(file);
  } catch {
    // The browser's own decoding message means nothing to the user; the caller's fallback does.
    throw new Error("");
  }
}

export async function processPicture(file: File, kind: PictureKind): Promise<string> {
  const problem = pictureFileProblem(file);
  if (problem) throw new Error(problem);
  const bitmap = await decode(file);
  try {
    const size = fittedSize(kind, bitmap.width, bitmap.height);
    const canvas = document.createElement("canvas");
    canvas.width = size.width;
    canvas.height = size.height;
    const context = canvas.getContext("2d");
    if (!context) throw new Error(NO_CANVAS);
    context.drawImage(bitmap, 0, 0, size.width, size.height);
    return canvas.toDataURL(encodedType(kind, file.type), 0.9);
  } finally {
    bitmap.close();
  }
}
