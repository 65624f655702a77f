// The 14 px spinning circle a busy button shows before its busy label.

export function Spinner({ tone = 'light' }: { tone?: 'light' | 'dark' }) {
  const colour = tone === 'light' ? 'border-white/40 border-t-white' : 'border-slate-300 border-t-slate-600';
  return (
    <span
      aria-hidden="true"
      data-testid="spinner"
      className={`inline-block h-3.5 w-3.5 shrink-0 animate-spin rounded-full border-2 ${colour}`}
    />
  );
}
