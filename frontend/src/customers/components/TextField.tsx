import { useFieldMessage, type FieldMessageAttributes } from "../../foundation/dialog/DialogMessage";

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
  // What is wrong with the value, shown under the control; "" when nothing.
  message?: string;
  // Ties the control to a message the form shows elsewhere.
  invalid?: FieldMessageAttributes;
}

// A labelled text input or text area of the workspace's forms. The message stands outside the
// label so that it describes the control without becoming part of its name.
export function TextField(props: TextFieldProps) {
  const { fieldProps, message } = useFieldMessage(props.message ?? "");
  const common = {
    value: props.value,
    placeholder: props.placeholder,
    maxLength: props.maxLength,
    "data-autofocus": props.autoFocus ? true : undefined,
    ...(props.invalid ?? fieldProps),
    onChange: (event: { target: { value: string } }) => props.onChange(event.target.value),
  };
  return (
    <div className={props.className ? `form-field ${props.className}` : "form-field"}>
      <label>
        <span>{props.label}</span>
        {props.lines ? (
          <textarea rows={props.lines} {...common} />
        ) : (
          <input type={props.type ?? "text"} {...common} />
        )}
      </label>
      {message}
    </div>
  );
}
