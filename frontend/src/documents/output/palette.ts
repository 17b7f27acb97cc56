// The one visual language of the preview, the PDF and the workbook.
export const PALETTE = {
  ink: "#173A3A",
  paper: "#F4F8F7",
  panel: "#EAF1EF",
  line: "#617777",
  muted: "#596B6E",
  white: "#FFFFFF",
  figure: "#8CE0C4",
  subtitle: "#A9C0BB",
  terms: "#405351",
  eyebrow: "#2A7464",
  body: "#182529",
  footer: "#526B69",
} as const;
