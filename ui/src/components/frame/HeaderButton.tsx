// The buttons of the header bar: one size, three looks (the first flag set wins), a focus ring
// that shows on the dark bar, and the title as the accessible name wherever it holds the label.

import type { ReactNode } from 'react';

export type HeaderLook = 'primary' | 'attention' | 'plain';

const looks: Record<HeaderLook, string> = {
  primary: 'border-emerald-600 bg-emerald-700 text-white hover:bg-emerald-800',
  attention: 'border-amber-300/70 bg-amber-300/10 text-white hover:bg-amber-300/20',
  plain: 'border-white/15 text-white/80 hover:border-white/35 hover:bg-white/10 hover:text-white active:bg-white/20',
};

export const headerButtonBase =
  'inline-flex h-8 min-w-8 items-center justify-center gap-1 rounded-md border px-2.5 text-xs font-semibold focus-visible:outline-white disabled:cursor-not-allowed disabled:opacity-40';

export function headerLook(primary?: boolean, attention?: boolean): HeaderLook {
  return primary ? 'primary' : attention ? 'attention' : 'plain';
}

export function headerLookClasses(look: HeaderLook): string {
  return looks[look];
}

/**
 * The title names the button where it holds the visible label ("Add usage row" for "Add") or the
 * label is a sign ("‹"). Otherwise the label names it, as a user reads it, and the title describes
 * it: "Today", described "Current week".
 */
function headerButtonName(title: string, label: ReactNode): string | undefined {
  if (typeof label !== 'string' || !/\p{L}/u.test(label)) return title;
  return title.toLowerCase().includes(label.toLowerCase()) ? title : undefined;
}

export interface HeaderButtonProps {
  onClick: () => void;
  disabled?: boolean;
  title: string;
  primary?: boolean;
  attention?: boolean;
  children: ReactNode;
}

export function HeaderButton({ onClick, disabled = false, title, primary, attention, children }: HeaderButtonProps) {
  const look = headerLook(primary, attention);
  return (
    <button
      type="button"
      title={title}
      aria-label={headerButtonName(title, children)}
      disabled={disabled}
      data-look={look}
      className={`${headerButtonBase} ${looks[look]}`}
      onClick={onClick}
    >
      {children}
    </button>
  );
}
