import {
  ArrowRight,
  CircleAlert,
  Download,
  LoaderCircle,
  RefreshCw,
  ShieldCheck,
} from "lucide-react";
import { useEffect, useId, useRef } from "react";

import type { UpdateCheckResult } from "../bridge/types";
import { useBrand } from "../brand/BrandProvider";
import { DialogMessage } from "../dialog/DialogMessage";
import {
  downloadSizeText,
  installLabel,
  packageManaged,
  packageManagerNotice,
  releaseNoteLines,
  type UpdateState,
} from "../update/updateFlow";

export interface UpdateDialogProps {
  update: UpdateCheckResult;
  state: UpdateState;
  error: string;
  canPostpone: boolean;
  onInstall: () => void;
  onPostpone: () => void;
}

function Progress({ state }: { state: UpdateState }) {
  const brand = useBrand();
  if (state !== "downloading" && state !== "applying") return null;
  const text =
    state === "downloading"
      ? "正在安全下载并校验更新..."
      : `正在启动更新助手，${brand.nameZh}将自动重启...`;
  return (
    <p className="update-progress" role="status">
      <LoaderCircle size={14} className="spin" aria-hidden="true" />
      {text}
    </p>
  );
}

export function UpdateDialog(props: UpdateDialogProps) {
  const { update, state, error } = props;
  const brand = useBrand();
  const headingId = useId();
  const dialog = useRef<HTMLDivElement>(null);
  const viaPackages = packageManaged(update);
  const install = viaPackages ? null : installLabel(state);

  useEffect(() => {
    dialog.current?.focus();
  }, []);

  return (
    <div className="modal-backdrop">
      <div
        ref={dialog}
        className="update-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby={headingId}
        tabIndex={-1}
      >
        <header className="update-header">
          <RefreshCw size={20} aria-hidden="true" className="update-icon" />
          <div>
            <p className="update-kicker">{`${brand.nameEn} / UPDATE`}</p>
            <h2 id={headingId}>{`发现新版本 ${update.latestVersion}`}</h2>
          </div>
          {update.mandatory && <span className="update-badge">必要更新</span>}
        </header>
        <p className="update-versions">
          <span>{`当前 ${update.currentVersion}`}</span>
          <ArrowRight size={13} aria-hidden="true" />
          <span>{`更新至 ${update.latestVersion}`}</span>
          <span className="update-size">
            <Download size={13} aria-hidden="true" />
            {downloadSizeText(update.downloadSize)}
          </span>
        </p>
        <section className="update-notes">
          <h3>本次更新</h3>
          <ul>
            {releaseNoteLines(update.releaseNotes).map((line, index) => (
              <li key={index}>{line}</li>
            ))}
          </ul>
        </section>
        {viaPackages && (
          <p className="update-progress" role="note">
            <CircleAlert size={14} aria-hidden="true" />
            {packageManagerNotice(brand.nameZh, update.latestVersion)}
          </p>
        )}
        <Progress state={state} />
        <DialogMessage text={state === "error" ? error : ""} place="foot" />
        <footer className="update-footer">
          <span className="update-trust">
            <ShieldCheck size={13} aria-hidden="true" /> 签名与完整性校验
          </span>
          {props.canPostpone && (
            <button type="button" className="button-secondary" onClick={props.onPostpone}>
              {viaPackages ? "知道了" : "稍后更新"}
            </button>
          )}
          {install && (
            <button type="button" className="button-primary" onClick={props.onInstall}>
              {install}
            </button>
          )}
        </footer>
      </div>
    </div>
  );
}
