import { ImagePlus } from "lucide-react";

interface Props {
  label: string;
  pictureLabel: string;
  url: string;
  onFile: (file: File) => void;
  className?: string;
}

const ADD_PICTURE_ICON = <ImagePlus size={18} aria-hidden="true" />;

// A picture that is replaced by clicking it: a file input for images behind the preview.
export function PictureInput({ label, pictureLabel, url, onFile, className }: Props) {
  return (
    <label className={className ? `doc-picture ${className}` : "doc-picture"} title={label}>
      <input
        type="file"
        accept="image/*"
        aria-label={label}
        onChange={(event) => {
          const file = event.target.files?.[0];
          event.target.value = "";
          if (file) onFile(file);
        }}
      />
      {url ? <img src={url} alt={pictureLabel} /> : ADD_PICTURE_ICON}
    </label>
  );
}
