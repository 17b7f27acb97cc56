// The small inputs the calculators share.
import { useId } from "react";

import { LENGTH_UNITS, type LengthUnit } from "./units";

export function NumberField({
  label,
  value,
  onChange,
  step,
  ariaLabel,
}: {
  label: string;
  value: string;
  onChange: (text: string) => void;
  step?: number;
  ariaLabel?: string;
}) {
  const id = useId();
  return (
    <div className="calc-field">
      <label htmlFor={id}>{label}</label>
      <input
        id={id}
        type="number"
        inputMode="decimal"
        min={0}
        step={step ?? "any"}
        aria-label={ariaLabel}
        value={value}
        onChange={(event) => onChange(event.target.value)}
      />
    </div>
  );
}

export function ChoiceField<T extends string>({
  label,
  value,
  options,
  onChange,
  ariaLabel,
}: {
  label: string;
  value: T;
  options: readonly { value: T; label: string }[];
  onChange: (value: T) => void;
  ariaLabel?: string;
}) {
  const id = useId();
  return (
    <div className="calc-field">
      <label htmlFor={id}>{label}</label>
      <select id={id} aria-label={ariaLabel} value={value} onChange={(event) => onChange(event.target.value as T)}>
        {options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.label}
          </option>
        ))}
      </select>
    </div>
  );
}

export const LENGTH_OPTIONS = LENGTH_UNITS.map((unit) => ({ value: unit, label: unit }));

export function UnitField(props: { label: string; value: LengthUnit; onChange: (unit: LengthUnit) => void; ariaLabel?: string }) {
  return <ChoiceField {...props} options={LENGTH_OPTIONS} />;
}

export function ToolHead({ id, kicker, title }: { id: string; kicker: string; title: string }) {
  return (
    <header className="calc-tool-head">
      <p className="panel-kicker">{kicker}</p>
      <h2 id={id}>{title}</h2>
    </header>
  );
}
