import { ArchiveRestore, DatabaseBackup, History } from "lucide-react";
import { useCallback, useEffect, useId, useState } from "react";

import {
  backupMode,
  createBackup,
  downloadBackup,
  getBackupProgress,
  listBackupSnapshots,
  restoreBackup,
  restoreBackupSnapshot,
  RESTORE_DESKTOP_ONLY,
  type BackupRestored,
  type BackupSnapshot,
} from "../bridge/backup";
import { latestLoad } from "../bridge/latestLoad";
import { replyOrder } from "../bridge/replyOrder";
import { useBrand } from "../brand/BrandProvider";
import { Modal } from "../dialog/Modal";
import { adoptRestoredInterfaceKeys, pageKeyStorage } from "./adoptRestoredKeys";
import { collectInterfaceKeys } from "./backupKeys";
import {
  REPLACED_DATA,
  backupSavedMessage,
  failureMessage,
  progressText,
  restoredMessage,
  snapshotLabel,
} from "./backupModel";

const PROGRESS_POLL_MS = 300;
const RELOAD_DELAY_MS = 1500;

type RestoreSource = { kind: "file" } | { kind: "snapshot"; snapshot: BackupSnapshot };
type Outcome = { text: string; failed: boolean };

// While `busy`, asks the host how far the backup or restore has come. The polls overlap on a
// busy host: an answer older than the one shown is dropped, so the text never goes back.
function useProgress(busy: boolean): string {
  const [text, setText] = useState("");
  useEffect(() => {
    if (!busy) {
      setText("");
      return;
    }
    const replies = replyOrder();
    const poll = () => {
      const ticket = replies.send();
      getBackupProgress()
        .then((progress) => {
          if (replies.accept(ticket) && progress.active) setText(progressText(progress));
        })
        .catch(() => undefined);
    };
    poll();
    const timer = window.setInterval(poll, PROGRESS_POLL_MS);
    return () => {
      replies.outdate();
      window.clearInterval(timer);
    };
  }, [busy]);
  return text;
}

// Read on opening and again after each backup or restore; a read answered late never replaces
// the list of a newer one.
function useSnapshots(enabled: boolean) {
  const [snapshots, setSnapshots] = useState<BackupSnapshot[]>([]);
  const [loads] = useState(() =>
    latestLoad((accept) =>
      listBackupSnapshots().then(
        (list) => accept() && setSnapshots(list),
        () => accept() && setSnapshots([]),
      ),
    ),
  );
  const reload = useCallback(() => {
    if (enabled) loads.load();
  }, [enabled, loads]);
  useEffect(() => {
    reload();
    return loads.stop;
  }, [reload, loads]);
  return { snapshots, reload };
}

export function BackupPanel() {
  const brand = useBrand();
  const mode = backupMode();
  const headingId = useId();
  const [busy, setBusy] = useState(false);
  const [outcome, setOutcome] = useState<Outcome | undefined>();
  const [confirming, setConfirming] = useState<RestoreSource | undefined>();
  const progress = useProgress(busy);
  const { snapshots, reload } = useSnapshots(mode !== "browser");
  const canRestore = mode === "desktop";
  const keys = () => collectInterfaceKeys(pageKeyStorage(), brand.tenantCode);

  const run = async (work: () => Promise<string | undefined>, fallback: string) => {
    setBusy(true);
    setOutcome(undefined);
    try {
      const text = await work();
      if (text) setOutcome({ text, failed: false });
    } catch (error) {
      setOutcome({ text: failureMessage(error, fallback), failed: true });
    } finally {
      setBusy(false);
      reload();
    }
  };

  const backUp = () =>
    run(async () => {
      if (mode === "served") return `备份已开始下载：${await downloadBackup(keys())}`;
      return backupSavedMessage(await createBackup(keys()));
    }, "备份失败");

  const afterRestore = async (restored: BackupRestored) => {
    const text = restoredMessage(restored);
    if (!text) return undefined;
    await adoptRestoredInterfaceKeys(brand.tenantCode);
    window.setTimeout(() => window.location.reload(), RELOAD_DELAY_MS);
    return text;
  };

  const restore = (source: RestoreSource) => {
    setConfirming(undefined);
    void run(async () => {
      const restored =
        source.kind === "file"
          ? await restoreBackup(keys())
          : await restoreBackupSnapshot(source.snapshot.id, keys());
      return afterRestore(restored);
    }, "恢复失败");
  };

  return (
    <section className="settings-group backup-panel" aria-labelledby={headingId}>
      <p className="settings-index">03</p>
      <h2 id={headingId}>数据与备份</h2>
      <p className="settings-hint">
        {`把${brand.nameZh}的客户、产品素材、单据和订单保存为一个备份文件，或从备份恢复`}
      </p>
      <div className="backup-actions">
        <button type="button" className="system-action" disabled={busy || mode === "browser"} onClick={backUp}>
          <DatabaseBackup size={15} aria-hidden="true" />
          <span className="system-action-text">
            <strong>立即备份</strong>
            <small>{mode === "served" ? "备份文件由浏览器下载" : "选择保存位置，生成 ZIP 备份"}</small>
          </span>
        </button>
        <button
          type="button"
          className="system-action"
          disabled={busy || !canRestore}
          onClick={() => setConfirming({ kind: "file" })}
        >
          <ArchiveRestore size={15} aria-hidden="true" />
          <span className="system-action-text">
            <strong>从备份恢复</strong>
            <small>{canRestore ? "校验备份后替换当前数据" : RESTORE_DESKTOP_ONLY}</small>
          </span>
        </button>
      </div>
      {(busy || outcome) && (
        <p
          className={outcome?.failed ? "backup-result is-failed" : "backup-result"}
          role={outcome?.failed ? "alert" : "status"}
        >
          {busy ? progress || "正在处理..." : outcome?.text}
        </p>
      )}
      <h3 className="backup-subheading">
        <History size={13} aria-hidden="true" /> 自动快照
      </h3>
      {snapshots.length === 0 ? (
        <p className="settings-hint">暂无快照：应用更新前和恢复备份前会自动保存当前数据</p>
      ) : (
        <ul className="backup-snapshots" aria-label="自动快照">
          {snapshots.map((snapshot) => (
            <li key={snapshot.id}>
              <span>{snapshotLabel(snapshot)}</span>
              <button
                type="button"
                className="button-secondary"
                disabled={busy || !canRestore}
                aria-label={`恢复快照 ${snapshotLabel(snapshot)}`}
                onClick={() => setConfirming({ kind: "snapshot", snapshot })}
              >
                恢复
              </button>
            </li>
          ))}
        </ul>
      )}
      {confirming && (
        <Modal
          title="确认恢复备份"
          closeLabel="取消恢复"
          size="small"
          onClose={() => setConfirming(undefined)}
          footer={
            <>
              <button type="button" className="button-secondary" data-autofocus onClick={() => setConfirming(undefined)}>
                取消
              </button>
              <button type="button" className="button-danger" onClick={() => restore(confirming)}>
                确认恢复
              </button>
            </>
          }
        >
          <p>
            {confirming.kind === "snapshot"
              ? `将用快照“${snapshotLabel(confirming.snapshot)}”替换当前的${REPLACED_DATA}。`
              : `将用所选备份文件替换当前的${REPLACED_DATA}。`}
          </p>
          <p>恢复前会先校验备份，并把当前数据保存为一份“恢复前自动快照”。其他窗口须先关闭。</p>
        </Modal>
      )}
    </section>
  );
}
