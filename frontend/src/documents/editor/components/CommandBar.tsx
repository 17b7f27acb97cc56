import { FileSpreadsheet, FileText, ImageUp, Save, Sparkles, Stamp } from "lucide-react";
import { memo } from "react";

import type { DocumentLanguage } from "../../model/payload";
import type { ExportFormat } from "../../export/exporter";

interface Props {
  language: DocumentLanguage;
  storesRecords: boolean;
  loading: boolean;
  saving: boolean;
  exporting: boolean;
  pictureMessage: string;
  status: string;
  onLanguage: (language: DocumentLanguage) => void;
  onLogo: (file: File) => void;
  onAiFill?: () => void;
  onSave: (final: boolean) => void;
  onExport: (format: ExportFormat) => void;
}

const LANGUAGES: readonly { value: DocumentLanguage; label: string }[] = [
  { value: "bilingual", label: "中英双语" },
  { value: "zh", label: "中文" },
  { value: "en", label: "English" },
];

export const CommandBar = memo(function CommandBar(props: Props) {
  const { loading, saving, exporting } = props;
  const saveDisabled = loading || saving || exporting;
  const exportDisabled = loading || exporting;
  return (
    <div className="doc-commandbar" role="toolbar" aria-label="单据操作">
      <div className="doc-language" role="group" aria-label="语言模式">
        {LANGUAGES.map((option) => (
          <button
            key={option.value}
            type="button"
            aria-pressed={props.language === option.value}
            onClick={() => props.onLanguage(option.value)}
          >
            {option.label}
          </button>
        ))}
      </div>
      <label className="button-secondary doc-upload">
        <ImageUp size={15} aria-hidden="true" />
        上传 Logo
        <input
          type="file"
          accept="image/*"
          aria-label="上传公司 Logo"
          onChange={(event) => {
            const file = event.target.files?.[0];
            event.target.value = "";
            if (file) props.onLogo(file);
          }}
        />
      </label>
      <button type="button" className="button-secondary" onClick={props.onAiFill} disabled={!props.onAiFill}>
        <Sparkles size={15} aria-hidden="true" />
        AI 一键识别/填写
      </button>
      {props.pictureMessage && (
        <p className="doc-picture-message" role="alert">
          {props.pictureMessage}
        </p>
      )}
      <p className="doc-status" role="status">
        {props.status}
      </p>
      <span className="doc-spacer" />
      {props.storesRecords && (
        <>
          <button type="button" className="button-secondary" disabled={saveDisabled} onClick={() => props.onSave(false)}>
            <Save size={15} aria-hidden="true" />
            保存草稿
          </button>
          <button type="button" className="button-secondary" disabled={saveDisabled} onClick={() => props.onSave(true)}>
            <Stamp size={15} aria-hidden="true" />
            定稿
          </button>
        </>
      )}
      <button type="button" className="button-secondary" disabled={exportDisabled} onClick={() => props.onExport("excel")}>
        <FileSpreadsheet size={15} aria-hidden="true" />
        导出 Excel
      </button>
      <button type="button" className="button-primary" disabled={exportDisabled} onClick={() => props.onExport("pdf")}>
        <FileText size={15} aria-hidden="true" />
        导出 PDF
      </button>
    </div>
  );
});
