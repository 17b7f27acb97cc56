// The language rule of every printed label: Chinese, English, or both joined by " / ".
import type { DocumentLanguage, Item } from "./payload";

export function bilingualLabel(language: DocumentLanguage, zhText: string, enText: string): string {
  if (language === "zh") return zhText;
  if (language === "en") return enText;
  return `${zhText} / ${enText}`;
}

export const NO_NAME = "—";

export function itemDisplayName(language: DocumentLanguage, item: Pick<Item, "nameZh" | "nameEn">): string {
  const zh = item.nameZh.trim();
  const en = item.nameEn.trim();
  if (language === "zh") return zh || en || NO_NAME;
  if (language === "en") return en || zh || NO_NAME;
  if (zh && en && zh !== en) return `${zh} / ${en}`;
  return zh || en || NO_NAME;
}
