// A client's form in the page: the record a new client starts from, the billing models and how a
// stored model is read (as the core reads it), and the edits of the project list.

import type { BillingModel, Client } from './types';

export const newClientDefaults: Client = {
  id: '',
  name: '',
  project: 'General',
  projects: ['General'],
  invoiceTo: '',
  invoiceCc: '',
  invoiceBcc: '',
  billingContact: '',
  billingAddress: '',
  purchaseOrder: '',
  hourlyRate: 150,
  billingModel: 'hourly',
  retainerFee: 0,
  retainerHours: 20,
  rolloverHours: 0,
  warningPercent: 80,
  active: true,
};

/** The billing models a client can be given, in the order the choosers offer them. */
export const billingModels: readonly { value: BillingModel; label: string }[] = [
  { value: 'hourly', label: 'Hourly' },
  { value: 'retainerFlat', label: 'Flat monthly retainer' },
  { value: 'retainerPlusOverage', label: 'Retainer plus overage' },
];

/** The model as the core reads it: the older spellings of the two retainers, any other text hourly. */
export function billingModelOf(text: string): BillingModel {
  const t = text.trim();
  if (t === 'retainerFlat' || t === 'retainer_flat') return 'retainerFlat';
  if (t === 'retainerPlusOverage' || t === 'retainer_plus_overage') return 'retainerPlusOverage';
  return 'hourly';
}

export const isRetainerModel = (model: string) => billingModelOf(model) !== 'hourly';

/** A blank form of its own (the defaults' project list is never shared). */
export const blankClientForm = (): Client => ({ ...newClientDefaults, projects: [...newClientDefaults.projects] });

/**
 * The form for a record: the defaults overlaid with every key the record has, its model as the
 * core reads it, so the chooser shows the model the client is billed by.
 */
export function clientForm(client: Client | null): Client {
  const base = blankClientForm();
  if (!client) return base;
  const form: Client = { ...base, ...client, projects: [...(client.projects ?? base.projects)] };
  form.billingModel = billingModelOf(client.billingModel ?? 'hourly');
  form.retainerFee = client.retainerFee ?? 0;
  return form;
}

/** The projects an edit starts from (and the chips show): the list, else the default project alone. */
export const formProjects = (form: Client): string[] =>
  form.projects.length > 0 ? form.projects : form.project ? [form.project] : [];

export function addProject(form: Client, text: string): Client {
  const name = text.trim();
  if (name === '') return form;
  const base = formProjects(form);
  const projects = base.includes(name) ? [...base] : [...base, name];
  return { ...form, projects, project: form.project === '' ? projects[0] : form.project };
}

export function removeProject(form: Client, name: string): Client {
  const projects = formProjects(form).filter((p) => p !== name);
  return { ...form, projects, project: form.project === name ? (projects[0] ?? '') : form.project };
}

export const makeDefaultProject = (form: Client, name: string): Client => ({
  ...form,
  projects: [...formProjects(form)],
  project: name,
});

/** The project a first client gets when none is typed. */
export const fallbackProject = 'General';

/**
 * The record the setup assistant's "Save first client" sends: name trimmed, the primary project
 * first in the list. An hourly client gets no included hours: the client editor shows none for
 * it, and its burn card would count hours against them.
 */
export function firstClientRecord(form: Client): Client {
  const project = form.project.trim() || fallbackProject;
  const projects: string[] = [];
  for (const p of [project, ...form.projects].map((p) => p.trim())) {
    if (p !== '' && !projects.includes(p)) projects.push(p);
  }
  const retainerHours = isRetainerModel(form.billingModel) ? form.retainerHours : 0;
  return { ...form, name: form.name.trim(), project, projects, retainerHours };
}
