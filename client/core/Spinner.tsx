// The turning ring used while something loads: large on the loading screen,
// small inside busy buttons (where it is decoration beside the button's text).

interface SpinnerProps {
  size?: 'large' | 'small';
  /** Accessible label; without one the spinner is hidden from assistive technology. */
  label?: string;
}

export function Spinner({ size = 'small', label }: SpinnerProps) {
  const className = `spinner spinner-${size}`;
  return label ? (
    <span class={className} role="status" aria-label={label} />
  ) : (
    <span class={className} aria-hidden="true" />
  );
}
