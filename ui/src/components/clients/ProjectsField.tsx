// The client editor's projects: a field and "Add" for a new one, and one chip per project that
// removes it or makes it the default for new rows. A chip removed from the keyboard hands the
// focus on to the chip now in its place, else to the field.

import { useEffect, useRef } from 'react';
import { addProject, formProjects, makeDefaultProject, removeProject } from '../../lib/clientForm';
import type { Client } from '../../lib/types';
import { fieldInputClass as fieldInput, fieldLabelClass } from '../controls/FormField';

export const projectsHint = 'Add projects one at a time. Click a project to make it the default for new rows.';

export interface ProjectsFieldProps {
  form: Client;
  edit: (change: (f: Client) => Client) => void;
  /** The typed project name, kept by the editor, which empties it when another client is chosen. */
  newProject: string;
  setNewProject: (text: string) => void;
}

export function ProjectsField({ form, edit, newProject, setNewProject }: ProjectsFieldProps) {
  const chipList = useRef<HTMLUListElement>(null);
  const projectField = useRef<HTMLInputElement>(null);
  const removedChip = useRef<number | null>(null);

  useEffect(() => {
    const at = removedChip.current;
    if (at === null) return;
    removedChip.current = null;
    const removes = chipList.current?.querySelectorAll<HTMLButtonElement>('[data-chip-remove]') ?? [];
    (removes[at] ?? projectField.current)?.focus();
  });

  const addTypedProject = () => {
    if (newProject.trim() === '') return;
    edit((f) => addProject(f, newProject));
    setNewProject('');
  };

  return (
    <div>
      <label htmlFor="client-new-project" className={fieldLabelClass('light')}>
        Projects
      </label>
      <div className="flex gap-2">
        <input
          ref={projectField}
          id="client-new-project"
          type="text"
          className={fieldInput}
          placeholder="Add a project name"
          value={newProject}
          onChange={(e) => setNewProject(e.target.value)}
          onKeyDown={(e) => {
            if (e.key !== 'Enter') return;
            e.preventDefault();
            addTypedProject();
          }}
        />
        <button
          type="button"
          className="rounded-md border border-gray-200 bg-slate-100 px-3 text-sm hover:bg-slate-200"
          onClick={addTypedProject}
        >
          Add
        </button>
      </div>
      <ul ref={chipList} className="mt-2 flex flex-wrap gap-1.5" aria-label="Projects of the client">
        {formProjects(form).map((name, i) => (
          <li
            key={`${i}-${name}`}
            data-testid="project-chip"
            className="flex items-center gap-1 rounded-full bg-slate-100 px-2 py-0.5 text-xs text-slate-700"
          >
            <button
              type="button"
              title="Remove project"
              aria-label={`Remove project ${name}`}
              data-chip-remove
              className="hover:text-red-600"
              onClick={(e) => {
                if (document.activeElement === e.currentTarget) removedChip.current = i;
                edit((f) => removeProject(f, name));
              }}
            >
              ×
            </button>
            <button
              type="button"
              title="Make default project"
              className="font-medium"
              onClick={() => edit((f) => makeDefaultProject(f, name))}
            >
              {name}
            </button>
          </li>
        ))}
      </ul>
      <p className="mt-1 text-sm text-gray-500">{projectsHint}</p>
    </div>
  );
}
