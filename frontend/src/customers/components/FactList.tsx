// Labelled values as a description list.
export function FactList({ rows, className }: { rows: ReadonlyArray<readonly [string, string]>; className?: string }) {
  return (
    <dl className={className}>
      {rows.map(([label, value]) => (
        <div key={label}>
          <dt>{label}</dt>
          <dd>{value}</dd>
        </div>
      ))}
    </dl>
  );
}
