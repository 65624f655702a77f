// The texts a form's number fields did not take, kept by the form: a change of tab or step does
// not lose them, and the form's save refuses to go on while one stands, saying which field and
// why, and takes the focus to that field when it is shown.

import { useRef, useState } from 'react';
import type { NumberRefusal } from '../../lib/numberField';

export const numberRefusedText = (label: string, reason: string) => `${label}: ${reason}.`;

interface LabelledRefusal extends NumberRefusal {
  label: string;
}

export interface NumberRefusals<K extends string> {
  /** What the field of `key`, labelled `label`, hands to its `NumberInput`. */
  field: (
    key: K,
    label: string,
  ) => {
    refusal: NumberRefusal | null;
    onRefusal: (refusal: NumberRefusal | null) => void;
    inputRef: (input: HTMLInputElement | null) => void;
  };
  /** Whether a text of the fields `among` stands; the form's save asks before it sends. */
  pending: (among: readonly K[]) => boolean;
  /**
   * The message of the first refusal among the fields `among`, or null when they all read; its
   * field, when shown, takes the focus.
   */
  refuse: (among: readonly K[]) => string | null;
  clear: () => void;
}

/** `onReport` is told of every refusal a field hands over or takes back: each is an edit of the form. */
export function useNumberRefusals<K extends string>(onReport?: () => void): NumberRefusals<K> {
  const [refusals, setRefusals] = useState<Partial<Record<K, LabelledRefusal>>>({});
  const inputs = useRef(new Map<K, HTMLInputElement>());
  const first = (among: readonly K[]) => among.find((key) => refusals[key] !== undefined);
  return {
    field: (key, label) => ({
      refusal: refusals[key] ?? null,
      onRefusal: (refusal) => {
        onReport?.();
        setRefusals((current) => {
          const next = { ...current };
          if (refusal) next[key] = { ...refusal, label };
          else delete next[key];
          return next;
        });
      },
      inputRef: (input) => {
        if (input) inputs.current.set(key, input);
        else inputs.current.delete(key);
      },
    }),
    pending: (among) => first(among) !== undefined,
    refuse: (among) => {
      const key = first(among);
      const refusal = key === undefined ? undefined : refusals[key];
      if (key === undefined || !refusal) return null;
      inputs.current.get(key)?.focus();
      return numberRefusedText(refusal.label, refusal.reason);
    },
    clear: () => setRefusals((current) => (Object.keys(current).length === 0 ? current : {})),
  };
}
