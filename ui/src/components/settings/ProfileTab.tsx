// The settings dialog's "Profile" tab: the consultant name, and the logo path with its check and
// the toolbar preview of the icon the core prepared at the last save.

import { useRef } from 'react';
import { assetUrl, type DialogFilter } from '../../ipc/shell';
import type { BrandingValidation } from '../../lib/types';
import { useActions, useAppState } from '../../state/react';
import { chooseFor } from '../controls/chooser';
import { fieldInputClass as input, FormField } from '../controls/FormField';
import { hint, secondary } from './controls';
import type { ChangeSetting, SettingsForm } from './settingsForm';

const imageFilter: DialogFilter = {
  name: 'Images',
  extensions: ['png', 'jpg', 'jpeg', 'webp', 'svg', 'gif', 'ico'],
};

export interface ProfileTabProps {
  form: SettingsForm;
  change: ChangeSetting;
  /** The last logo check, kept by the dialog: a failed one disables "Save". */
  logoCheck: BrandingValidation | null;
  setLogoCheck: (check: BrandingValidation | null) => void;
}

export function ProfileTab({ form, change, logoCheck, setLogoCheck }: ProfileTabProps) {
  const actions = useActions();
  const config = useAppState((s) => s.config);
  const logoField = useRef<HTMLInputElement>(null);

  // The check decodes the image in the core, a large one for a second or more, and checks run side
  // by side: only the answer for the logo chosen last is shown.
  const lastCheck = useRef(0);

  async function browseLogo() {
    let path: string | null;
    try {
      path = await chooseFor(logoField.current, { directory: false, filters: [imageFilter] });
    } catch {
      return;
    }
    if (path === null) return;
    change('consultantLogoPath', path);
    const check = ++lastCheck.current;
    const result = await actions.checkLogo(path);
    if (check === lastCheck.current) setLogoCheck(result);
  }

  const showPreview = window.__TALLYVANE__ !== undefined && (config?.consultantLogoIconPath ?? '') !== '';
  return (
    <>
      <FormField id="settings-name" label="Consultant name">
        <input
          id="settings-name"
          className={input}
          placeholder="Your consulting brand"
          value={form.consultantName}
          onChange={(e) => change('consultantName', e.target.value)}
        />
      </FormField>
      <FormField id="settings-logo" label="Consultant logo path">
        <div className="flex gap-2">
          <input
            ref={logoField}
            id="settings-logo"
            className={input}
            placeholder="/home/you/branding/logo.png"
            value={form.consultantLogoPath}
            onChange={(e) => change('consultantLogoPath', e.target.value)}
          />
          <button type="button" className={secondary} onClick={() => void browseLogo()}>
            Browse
          </button>
        </div>
        <p className={hint}>Pick a local image file. The app validates it and converts it for branding.</p>
        {logoCheck && (
          <div
            data-testid="logo-check"
            className={`mt-2 rounded-md border px-3 py-2 text-xs ${
              logoCheck.ok ? 'border-emerald-200 bg-emerald-50 text-emerald-700' : 'border-red-200 bg-red-50 text-red-700'
            }`}
          >
            <p className="font-semibold">{logoCheck.ok ? 'Logo accepted' : 'Logo needs attention'}</p>
            <p>{`Source image: ${logoCheck.width}x${logoCheck.height} · ${logoCheck.format}`}</p>
            <ul className="list-disc pl-4">
              {logoCheck.errors.map((text, i) => (
                <li key={`e${i}`}>{text}</li>
              ))}
              {logoCheck.warnings.map((text, i) => (
                <li key={`w${i}`} className="text-amber-700">
                  {text}
                </li>
              ))}
            </ul>
          </div>
        )}
        {showPreview && (
          <div className="mt-2 flex items-center gap-3 rounded-md border border-gray-200 px-3 py-2">
            {/* Only the icon the core prepared at the last save, never the typed path. */}
            <img
              src={assetUrl(config!.consultantLogoIconPath)}
              alt="Logo preview"
              className="h-10 w-10 rounded-md bg-slate-100 object-cover"
            />
            <span className="text-sm text-gray-500">Toolbar preview</span>
          </div>
        )}
      </FormField>
    </>
  );
}
