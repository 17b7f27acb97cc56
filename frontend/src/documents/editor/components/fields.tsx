// The editor's labelled inputs. The visible label names the field; `name` overrides the
// accessible name where the label alone would be ambiguous (a party's or a line's field).
import { memo, useEffect, useState, type ReactNode } from "react";

import type { Option } from "../../model/options";
import { numberFromText } from "./numberText";

interface FieldShell {
  label: string;
  name?: string;
  className?: string;
  children?: ReactNode;
}

function FieldLabel({ label, className, children }: FieldShell) {
  return (
    <label className={className ? `doc-field ${className}` : "doc-field"}>
      <span className="doc-field-label">{label}</span>
      {children}
    </label>
  );
}

interface TextInputProps extends FieldShell {
  value: string;
  onChange: (value: string) => void;
  placeholder?: string;
  type?: "text" | "date" | "email" | "tel";
  rows?: number;
}

export const TextInput = memo(function TextInput(props: TextInputProps) {
  const common = {
    value: props.value,
    placeholder: props.placeholder,
    "aria-label": props.name,
    onChange: (event: { target: { value: string } }) => props.onChange(event.target.value),
  };
  return (
    <FieldLabel {...props}>
      {props.rows ? <textarea rows={props.rows} {...common} /> : <input type={props.type ?? "text"} {...common} />}
    </FieldLabel>
  );
});

interface NumberInputProps extends FieldShell {
  value: number;
  onChange: (value: number) => void;
  step?: number;
  unit?: string;
}

// Keeps the typed text while it still means the stored number ("1." or "0.50"), so typing is
// never rewritten under the cursor.
export const NumberInput = memo(function NumberInput(props: NumberInputProps) {
  const [text, setText] = useState(() => String(props.value));
  useEffect(() => {
    setText((typed) => (numberFromText(typed) === props.value ? typed : String(props.value)));
  }, [props.value]);
  return (
    <FieldLabel {...props}>
      <span className="doc-number">
        <input
          type="number"
          min={0}
          step={props.step ?? "any"}
          inputMode="decimal"
          value={text}
          aria-label={props.name ?? props.label}
          onChange={(event) => {
            setText(event.target.value);
            props.onChange(numberFromText(event.target.value));
          }}
        />
        {props.unit && <span className="doc-number-unit">{props.unit}</span>}
      </span>
    </FieldLabel>
  );
});

interface SelectInputProps extends FieldShell {
  value: string;
  options: readonly (Option | string)[];
  onChange: (value: string) => void;
}

// A value outside the options (AI fill, old payloads) stays selectable as it is.
export const SelectInput = memo(function SelectInput(props: SelectInputProps) {
  const options = props.options.map((option) => (typeof option === "string" ? { value: option, label: option } : option));
  const known = options.some((option) => option.value === props.value);
  return (
    <FieldLabel {...props}>
      <select value={props.value} aria-label={props.name} onChange={(event) => props.onChange(event.target.value)}>
        {!known && <option value={props.value}>{props.value}</option>}
        {options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.label}
          </option>
        ))}
      </select>
    </FieldLabel>
  );
});

export function ReadOnlyValue({ label, name, value }: { label: string; name?: string; value: string }) {
  return (
    <div className="doc-field doc-field-readonly">
      <span className="doc-field-label">{label}</span>
      <output aria-label={name ?? label}>{value}</output>
    </div>
  );
}
