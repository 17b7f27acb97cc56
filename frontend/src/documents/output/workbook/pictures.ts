// Pictures anchored by their top-left corner (in fractions of cells, counted from 0) with a
// size in pixels.
import type { Workbook, Worksheet } from "exceljs";

import { pictureKind } from "../pictures";

export function anchorPicture(
  workbook: Workbook,
  sheet: Worksheet,
  dataUrl: string,
  topLeft: { col: number; row: number },
  size: { width: number; height: number },
): void {
  // The format comes from the bytes (checked before the sheet is built), not from the label.
  const extension = pictureKind(dataUrl) ?? "jpeg";
  const id = workbook.addImage({ base64: dataUrl, extension });
  sheet.addImage(id, { tl: topLeft, ext: size, editAs: "oneCell" });
}
