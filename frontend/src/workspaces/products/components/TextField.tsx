import { useId, type ReactNode } from "react";

export interface ProductTextFieldProps {
  label: string;
  value: string;
  onChange: (value: string) => void;
  multiline?: boolean;
  placeholder?: string;
  wide?: boolean;
  // Shown beside the input, such as a copy button.
  action?: ReactNode;
}

export function ProductTextField(props: ProductTextFieldProps) {
  const id = useId();
  const common = {
    id,
    value: props.value,
    placeholder: props.placeholder,
    onChange: (event: { target: { value: string } }) => props.onChange(event.target.value),
  };
  return (
    <div className={props.wide ? "product-field is-wide" : "product-field"}>
      <label htmlFor={id}>{props.label}</label>
      <div className="product-field-row">
        {props.multiline ? <textarea rows={3} {...common} /> : <input {...common} />}
        {props.action}
      </div>
    </div>
  );
}
