import { ShieldCheck } from "lucide-react";

export const PRIVACY_NOTICE =
  "隐私说明：客户、订单及业务资料默认仅保存在本机。" +
  "仅在您主动使用 AI 功能时，相关输入内容会发送至 AI 服务进行处理。";

export function PrivacyFooter() {
  return (
    <footer className="privacy-footer" title={PRIVACY_NOTICE}>
      <ShieldCheck size={11} aria-hidden="true" />
      <span>{PRIVACY_NOTICE}</span>
    </footer>
  );
}
