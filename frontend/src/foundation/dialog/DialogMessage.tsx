import { CircleAlert } from "lucide-react";
import { useId, type ReactNode } from "react";

import "./dialogMessage.css";

export interface DialogMessageProps {
  text: string;
  // Under the field it is about, or at the dialog's foot for the whole form or the host.
  place: "field" | "foot";
  id?: string;
}

// A message a dialog raises, shown inside the dialog and read out when it appears. Nothing is
// drawn while there is no text.
export function DialogMessage({ text, place, id }: DialogMessageProps) {
  if (!text) return null;
  return (
    <p id={id} className={`dialog-message dialog-message-${place}`} role="alert">
      <CircleAlert size={place === "field" ? 13 : 14} aria-hidden="true" />
      <span>{text}</span>
    </p>
  );
}

export interface FieldMessageAttributes {
  "aria-invalid"?: true;
  "aria-describedby"?: string;
}

export interface FieldMessage {
  // Spread onto the field the message is about.
  fieldProps: FieldMessageAttributes;
  // Placed right after that field.
  message: ReactNode;
}

// A message about one field: the field is marked invalid and described by the message.
export function useFieldMessage(text: string): FieldMessage {
  const id = useId();
  return {
    fieldProps: text ? { "aria-invalid": true, "aria-describedby": id } : {},
    message: <DialogMessage id={id} text={text} place="field" />,
  };
}
