import { Modal } from "../../../foundation/dialog/Modal";

interface Props {
  warnings: readonly string[];
  onBack: () => void;
  onExportAnyway: () => void;
}

export function ExportCheckDialog({ warnings, onBack, onExportAnyway }: Props) {
  return (
    <Modal
      title="导出前提醒"
      subtitle="部分信息尚未填写"
      closeLabel="关闭导出提醒"
      onClose={onBack}
      size="small"
      footer={
        <>
          <button type="button" className="button-secondary" onClick={onBack}>
            返回补充
          </button>
          <button type="button" className="button-primary" data-autofocus onClick={onExportAnyway}>
            仍然导出
          </button>
        </>
      }
    >
      <ul className="doc-warnings">
        {warnings.map((warning) => (
          <li key={warning}>{warning}</li>
        ))}
      </ul>
      <p>可以返回补充，也可以按当前内容继续生成文件。</p>
    </Modal>
  );
}
