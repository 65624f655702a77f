// The dark bar at the top: the icon with the consultant's name, the week navigation around the
// week's label, and Add, Save and the tools menu. It holds no data: every enabled state and title
// comes from the state container, every button calls one action.

import appIcon from '../../assets/app_icon.png';
import { weekRangeLabel } from '../../lib/dates';
import { activeClients, hasFreeProject, rowAssignment, selectedClient } from '../../lib/weekChoices';
import { useRef } from 'react';
import type { AppFields } from '../../state/fields';
import { shallowEqual, useActions, useAppContainer, useAppState } from '../../state/react';
import { HeaderButton } from './HeaderButton';
import { useLaterFrame } from './laterFrame';
import { ToolsMenu } from './ToolsMenu';
import { addRowFocused } from '../work/gridFocus';

export const billingWeekTitle = 'Week navigation is disabled in Billing';
export const saveWeekTitle = 'Save current week';

/** The title of "Add" and whether it is offered (before the loading state is applied). */
export function addButtonState(s: {
  onWork: boolean;
  clientTabs: boolean;
  clients: Parameters<typeof activeClients>[0];
  rows: Parameters<typeof hasFreeProject>[1];
  activeClientId: string;
}): { title: string; enabled: boolean } {
  if (!s.onWork) return { title: 'Switch to Work to add usage rows', enabled: false };
  if (s.clientTabs) {
    const client = selectedClient(s.clients, s.activeClientId);
    if (!client) return { title: 'No active client selected', enabled: true };
    if (hasFreeProject(client, s.rows)) return { title: `Add row for ${client.name}`, enabled: true };
    return { title: `All projects for ${client.name} are already on this week`, enabled: false };
  }
  if (activeClients(s.clients).some((c) => hasFreeProject(c, s.rows))) return { title: 'Add usage row', enabled: true };
  return { title: 'All active client projects are already on this week', enabled: false };
}

type AddButton = ReturnType<typeof addButtonState>;

/**
 * The state of "Add", read from the container without handing the bar the rows: typing hours
 * changes no client or project, so the bar does not render again and nothing is recomputed.
 */
function useAddButton(): AddButton {
  const last = useRef<{ key: string; clients: AppFields['clients']; value: AddButton } | null>(null);
  return useAppState(
    (f) => {
      const key = `${f.activeTab}\u0000${f.clientTabs}\u0000${f.activeClientId}\u0000${rowAssignment(f.rows)}`;
      if (last.current && last.current.key === key && last.current.clients === f.clients) return last.current.value;
      const value = addButtonState({ ...f, onWork: f.activeTab !== 'billing' });
      last.current = { key, clients: f.clients, value };
      return value;
    },
    (a, b) => a.title === b.title && a.enabled === b.enabled,
  );
}

/**
 * Save: enabled while the week has unsaved rows. It changes with the keystroke that leaves the
 * first unsaved row, and shows that a few frames after the row (frame/laterFrame.ts).
 */
function SaveButton() {
  const actions = useActions();
  const s = useLaterFrame(
    useAppState((f) => ({ isLoading: f.isLoading, hasUnsavedChanges: f.hasUnsavedChanges, autoSave: f.autoSave }), shallowEqual),
    'header',
    shallowEqual,
  );
  return (
    <HeaderButton
      onClick={() => void actions.saveCurrentWeek()}
      disabled={s.isLoading || !s.hasUnsavedChanges}
      title={saveWeekTitle}
      attention={s.hasUnsavedChanges && !s.autoSave}
    >
      Save
    </HeaderButton>
  );
}

export function HeaderBar() {
  const s = useAppState(
    (f) => ({
      weekStart: f.weekStart,
      clients: f.clients,
      isLoading: f.isLoading,
      config: f.config,
      activeTab: f.activeTab,
      activeClientId: f.activeClientId,
      clientTabs: f.clientTabs,
    }),
    shallowEqual,
  );
  const add = useAddButton();
  const app = useAppContainer();
  const actions = useActions();
  const onBilling = s.activeTab === 'billing';
  const name = s.config?.consultantName?.trim() ?? '';
  const weekTitle = (title: string) => (onBilling ? billingWeekTitle : title);
  const onAdd = () =>
    addRowFocused(
      () => app.get().rows.length,
      () => actions.addRow(s.clientTabs ? (selectedClient(s.clients, s.activeClientId) ?? undefined) : undefined),
    );

  return (
    <header className="grid grid-cols-[1fr_auto_1fr] items-center gap-3 bg-slate-950 px-4 py-2.5 text-white shadow-md">
      <div className="flex min-w-0 items-center gap-3">
        <img src={appIcon} alt="Tallyvane" className="h-14 w-14 shrink-0 rounded-lg bg-white/10" />
        {name !== '' ? (
          <div className="min-w-0">
            <div className="max-w-[220px] truncate text-sm font-semibold text-white" data-testid="consultant-name">
              {name}
            </div>
            <div className="text-[11px] font-medium text-white/55">Tallyvane</div>
          </div>
        ) : (
          <div className="whitespace-nowrap text-sm font-semibold">Tallyvane</div>
        )}
      </div>
      <div className="flex items-center gap-1">
        <HeaderButton onClick={() => void actions.prevWeek()} disabled={onBilling} title={weekTitle('Previous week')}>
          ‹
        </HeaderButton>
        <div
          data-testid="week-label"
          className={`min-w-32 truncate rounded-md border px-3 py-1.5 text-center text-sm font-medium sm:min-w-[180px] ${
            onBilling ? 'border-white/10 bg-white/[0.04] text-white/50' : 'border-white/20 bg-white/[0.08] text-white'
          }`}
        >
          {weekRangeLabel(s.weekStart, s.config?.dateFormat)}
        </div>
        <HeaderButton onClick={() => void actions.nextWeek()} disabled={onBilling} title={weekTitle('Next week')}>
          ›
        </HeaderButton>
        <HeaderButton onClick={() => void actions.homeWeek()} disabled={onBilling} title={weekTitle('Current week')}>
          Today
        </HeaderButton>
      </div>
      <div className="flex items-center justify-end gap-1">
        <HeaderButton onClick={onAdd} disabled={s.isLoading || !add.enabled} title={add.title} primary>
          Add
        </HeaderButton>
        <SaveButton />
        <ToolsMenu />
      </div>
    </header>
  );
}
