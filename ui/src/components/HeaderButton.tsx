// The buttons of the header bar: one size, three looks (the first flag set wins), and the title
// that is also the button's accessible name.

import type { ReactNode } from 'react';

export type HeaderLook = 'primary' | 'attention' | 'plain';

const looks: Record<HeaderLook, string> = {
  primary: 'border-emerald-500 bg-emerald-600 text-white hover:bg-emerald-500',
  attention: 'border-amber-300/70 bg-amber-300/10 text-white hover:bg-amber-300/20',
  plain: 'border-white/15 text-white/80 hover:border-white/35 hover:bg-white/10 hover:text-white active:bg-white/20',
};

export const headerButtonBase =
  'inline-flex h-8 min-w-8 items-center justify-center gap-1 rounded-md border px-2.5 text-xs font-semibold disabled:cursor-not-allowed disabled:opacity-40';

export function headerLook(primary?: boolean, attention?: boolean): HeaderLook {
  return primary ? 'primary' : attention ? 'attention' : 'plain';
}

export function headerLookClasses(look: HeaderLook): string {
  return looks[look];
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
      aria-label={title}
      disabled={disabled}
      data-look={look}
      className={`${headerButtonBase} ${looks[look]}`}
      onClick={onClick}
    >
      {children}
    </button>
  );
}
