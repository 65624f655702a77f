// One total of the billing month ("Clients", "Billed", "Paid", "Outstanding"): a small label over
// its figure, in the tile's tone.

export function TotalTile({ label, value, tone }: { label: string; value: string; tone: string }) {
  return (
    <div className={`rounded-lg px-3 py-2 ${tone}`} data-testid={`tile-${label}`}>
      <div className="text-sm font-semibold uppercase opacity-85">{label}</div>
      <div className="font-semibold tabular-nums">{value}</div>
    </div>
  );
}
