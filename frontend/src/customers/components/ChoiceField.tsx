// A labelled select over a fixed list of values.
export function ChoiceField(props: {
  label: string;
  value: string;
  choices: readonly string[];
  onChange: (value: string) => void;
  autoFocus?: boolean;
}) {
  // A stored value outside the list stays selectable, so opening a form never changes it.
  const choices = props.choices.includes(props.value) ? props.choices : [props.value, ...props.choices];
  return (
    <label className="form-field">
      <span>{props.label}</span>
      <select
        value={props.value}
        data-autofocus={props.autoFocus ? true : undefined}
        onChange={(event) => props.onChange(event.target.value)}
      >
        {choices.map((choice) => (
          <option key={choice} value={choice}>
            {choice}
          </option>
        ))}
      </select>
    </label>
  );
}
