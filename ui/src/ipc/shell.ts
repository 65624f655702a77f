// The window shell's own commands that the page uses, and the address of a local file for the
// logo preview. Like the core's commands they travel through the one transport.

import { convertFileSrc, invoke } from './transport';

export const appVersion = () => invoke<string>('plugin:app|version', {});

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  directory: boolean;
  filters?: DialogFilter[];
}

/** The chosen path, or null when the user cancelled. */
export async function openDialog(options: OpenDialogOptions): Promise<string | null> {
  const sent: Record<string, unknown> = { multiple: false, directory: options.directory };
  if (options.filters) sent.filters = options.filters;
  const chosen = await invoke<unknown>('plugin:dialog|open', { options: sent });
  return typeof chosen === 'string' ? chosen : null;
}

/** Opens an address with the system's default handler (the shell allows mailto, tel, http, https). */
export const openUrl = (url: string) => invoke<null>('plugin:opener|open_url', { url });

export const revealItemInDir = (path: string) =>
  invoke<null>('plugin:opener|reveal_item_in_dir', { paths: [path] });

export const openPath = (path: string) => invoke<null>('plugin:opener|open_path', { path });

/** An image source for a local file; the shell serves it only inside the data folder. */
export const assetUrl = (path: string) => convertFileSrc(path);
