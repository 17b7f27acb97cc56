import { useId, useState, type KeyboardEvent, type ReactNode } from "react";

import { movedOption } from "./activeOption";
import "./combobox.css";

export interface ComboboxProps<T> {
  label: string;
  placeholder?: string;
  value: string;
  onInput: (text: string) => void;
  options: readonly T[];
  optionKey: (option: T) => string;
  renderOption: (option: T) => ReactNode;
  onChoose: (option: T) => void;
  listLabel?: string;
  // The list's element id; generated when absent.
  listId?: string;
  autoFocus?: boolean;
  // Shown under the input when the list is open but empty.
  emptyText?: string;
}

// WebKit sends the key that commits a composition after its end, marked only by key code 229.
function composing(event: KeyboardEvent<HTMLInputElement>): boolean {
  return event.nativeEvent.isComposing || event.keyCode === 229;
}

// A text box with a list of suggestions (WAI-ARIA combobox, list autocomplete): typing opens
// the list with its first option active, arrows cycle, Enter chooses, Escape closes. Focus
// stays in the input throughout, also when an option is clicked.
export function Combobox<T>(props: ComboboxProps<T>) {
  const generated = useId();
  const listId = props.listId ?? `${generated}-list`;
  const [open, setOpen] = useState(false);
  const [active, setActive] = useState(-1);
  const expanded = open && props.options.length > 0;
  const optionId = (index: number) => `${listId}-option-${index}`;

  const choose = (option: T) => {
    props.onChoose(option);
    setOpen(false);
    setActive(-1);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    // Keys that an input method is still composing with (choosing a candidate, committing the
    // text) belong to it: the text is not yet what the user typed.
    if (composing(event)) return;
    const count = props.options.length;
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      setOpen(true);
      setActive((current) => movedOption(current, count, event.key === "ArrowDown" ? 1 : -1));
    } else if (event.key === "Enter" && expanded && active >= 0 && active < count) {
      event.preventDefault();
      choose(props.options[active]);
    } else if (event.key === "Escape" && open) {
      event.preventDefault();
      setOpen(false);
    }
  };

  return (
    <div className="combobox">
      <input
        type="text"
        role="combobox"
        aria-label={props.label}
        aria-autocomplete="list"
        aria-expanded={expanded}
        aria-controls={listId}
        aria-activedescendant={expanded && active >= 0 ? optionId(active) : undefined}
        placeholder={props.placeholder}
        value={props.value}
        autoFocus={props.autoFocus}
        data-autofocus={props.autoFocus ? true : undefined}
        onChange={(event) => {
          props.onInput(event.target.value);
          setOpen(true);
          setActive(0);
        }}
        onKeyDown={onKeyDown}
        onBlur={() => setOpen(false)}
      />
      <ul
        id={listId}
        role="listbox"
        aria-label={props.listLabel ?? props.label}
        className="combobox-list"
        hidden={!expanded}
      >
        {props.options.map((option, index) => (
          <li
            key={props.optionKey(option)}
            id={optionId(index)}
            role="option"
            aria-selected={index === active}
            className={index === active ? "combobox-option active" : "combobox-option"}
            onMouseDown={(event) => event.preventDefault()}
            onClick={() => choose(option)}
          >
            {props.renderOption(option)}
          </li>
        ))}
      </ul>
      {open && props.options.length === 0 && props.emptyText && props.value.trim() !== "" && (
        <p className="combobox-empty" role="status">
          {props.emptyText}
        </p>
      )}
    </div>
  );
}
