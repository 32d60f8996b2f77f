// A labelled single-line text field, the building block of the client's forms.
import type { ComponentChildren } from 'preact';

interface TextFieldProps {
  label: ComponentChildren;
  name: string;
  value: string;
  onValue: (value: string) => void;
  type?: 'text' | 'password';
  autocomplete?: string;
  placeholder?: string;
  required?: boolean;
}

export function TextField({ label, name, value, onValue, type = 'text', autocomplete, placeholder, required }: TextFieldProps) {
  return (
    <label class="field">
      <span class="field-label">{label}</span>
      <input
        class="text-field"
        type={type}
        name={name}
        autocomplete={autocomplete}
        placeholder={placeholder}
        required={required}
        value={value}
        onInput={(event) => onValue(event.currentTarget.value)}
      />
    </label>
  );
}
