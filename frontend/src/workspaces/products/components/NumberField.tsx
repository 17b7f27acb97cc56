import { useId, useState } from "react";

export interface NumberFieldProps {
  label: string;
  value: number;
  onChange: (value: number) => void;
}

function shown(value: number): string {
  return value === 0 || !Number.isFinite(value) ? "" : String(value);
}

export function parseNumber(text: string): number {
  const value = Number(text.trim());
  return text.trim() === "" || !Number.isFinite(value) ? 0 : value;
}

// A number input that shows 0 as empty and keeps what is typed ("1." on the way to "1.5")
// while it has focus.
export function NumberField({ label, value, onChange }: NumberFieldProps) {
  const id = useId();
  const [typed, setTyped] = useState<string | null>(null);
  return (
    <div className="product-field">
      <label htmlFor={id}>{label}</label>
      <input
        id={id}
        inputMode="decimal"
        value={typed ?? shown(value)}
        onFocus={() => setTyped(shown(value))}
        onBlur={() => setTyped(null)}
        onChange={(event) => {
          setTyped(event.target.value);
          onChange(parseNumber(event.target.value));
        }}
      />
    </div>
  );
}
