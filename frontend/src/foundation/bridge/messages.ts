// Texts of browser answers that more than one feature gives.
export const AI_DESKTOP_ONLY = "AI 识别仅在桌面程序中可用";
