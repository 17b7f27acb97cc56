// Pictures are data URLs in the payload. Before a file is written each one is checked by its
// leading bytes, so that a picture the writer cannot take stops the export with a message
// that names it instead of a broken image in a file sent to a buyer.

export type PictureKind = "png" | "jpeg" | "gif";

const DATA_URL = /^data:([^;,]*)(;[^,]*)?;base64,([A-Za-z0-9+/\s]*={0,2})$/;

function leadingBytes(base64: string, count: number): number[] | undefined {
  const head = base64.replace(/\s+/g, "").slice(0, Math.ceil(count / 3) * 4 + 4);
  try {
    const binary = atob(head.slice(0, head.length - (head.length % 4)));
    return Array.from(binary.slice(0, count), (char) => char.charCodeAt(0));
  } catch {
    return undefined;
  }
}

const startsWith = (bytes: number[], signature: number[]) => signature.every((byte, i) => bytes[i] === byte);

// The picture's format by its bytes, or undefined when it is none of PNG, JPEG and GIF.
export function pictureKind(dataUrl: string): PictureKind | undefined {
  const match = DATA_URL.exec(dataUrl.trim());
  if (!match) return undefined;
  const bytes = leadingBytes(match[3], 8);
  if (!bytes || bytes.length < 4) return undefined;
  if (startsWith(bytes, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) return "png";
  if (startsWith(bytes, [0xff, 0xd8, 0xff])) return "jpeg";
  if (startsWith(bytes, [0x47, 0x49, 0x46, 0x38])) return "gif";
  return undefined;
}

export interface PictureRef {
  // undefined for the logo, else the line's index counted from 0.
  line?: number;
  dataUrl: string;
}

export function pictureFailure(picture: PictureRef, format: "PDF" | "Excel"): string {
  const what = picture.line === undefined ? "Logo 图片" : `第 ${picture.line + 1} 行产品图片`;
  return `${what}无法写入 ${format} 文件，请重新上传图片`;
}

// Throws the message of the first picture whose format is not among `accepted`.
export function checkPictures(
  pictures: readonly PictureRef[],
  accepted: readonly PictureKind[],
  format: "PDF" | "Excel",
): void {
  for (const picture of pictures) {
    const kind = pictureKind(picture.dataUrl);
    if (!kind || !accepted.includes(kind)) throw new Error(pictureFailure(picture, format));
  }
}

// The logo and every line picture present in a payload, in print order.
export function presentPictures(document: {
  logoDataUrl: string;
  items: readonly { imageDataUrl: string }[];
}): PictureRef[] {
  const pictures: PictureRef[] = [];
  if (document.logoDataUrl) pictures.push({ dataUrl: document.logoDataUrl });
  document.items.forEach((item, line) => {
    if (item.imageDataUrl) pictures.push({ line, dataUrl: item.imageDataUrl });
  });
  return pictures;
}
