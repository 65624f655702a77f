// A record narrowed to some of its keys, copied in the order the keys are given (the order a
// command reads its arguments in).

export function pick<T extends object, K extends keyof T>(from: T, keys: readonly K[]): Pick<T, K> {
  const picked = {} as Pick<T, K>;
  for (const key of keys) picked[key] = from[key];
  return picked;
}
