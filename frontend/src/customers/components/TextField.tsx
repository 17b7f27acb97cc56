export interface TextFieldProps {
  label: string;
  value: string;
  onChange: (value: string) => void;
  // More than one line: a text area of that many rows.
  lines?: number;
  placeholder?: string;
  type?: string;
  maxLength?: number;
  autoFocus?: boolean;
  className?: string;
}

// A labelled text input or text area of the workspace's forms.
export function TextField(props: TextFieldProps) {
  const common = {
    value: props.value,
    placeholder: props.placeholder,
    maxLength: props.maxLength,
    "data-autofocus": props.autoFocus ? true : undefined,
    onChange: (event: { target: { value: string } }) => props.onChange(event.target.value),
  };
  return (
    <label className={props.className ? `form-field ${props.className}` : "form-field"}>
      <span>{props.label}</span>
      {props.lines ? (
        <textarea rows={props.lines} {...common} />
      ) : (
        <input type={props.type ?? "text"} {...common} />
      )}
    </label>
  );
}
