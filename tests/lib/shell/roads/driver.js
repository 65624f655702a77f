// Page helpers for the window tests' road scripts: find controls the way a user names them,
// give them values and clicks as React sees them, and wait for what the page shows, each wait
// with a deadline. They live on window.__drive, since every step of a script is its own function.
// Each road records its findings (or the first error) in window.__drive.roads[name].
window.__drive = (() => {
  const roads = {};
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const text = (el) => (el ? el.textContent.replace(/\s+/g, ' ').trim() : '');
  const visible = (el) => !!el && el.getClientRects().length > 0;

  // The accessible name, as far as these pages need it: aria-label, the labelling element, or the text.
  const nameOf = (el) => {
    if (el.hasAttribute('aria-label')) return el.getAttribute('aria-label').trim();
    const by = el.getAttribute('aria-labelledby');
    if (by) return by.split(/\s+/).map((id) => text(document.getElementById(id))).join(' ');
    return text(el);
  };

  async function until(what, probe, ms = 15000) {
    const end = Date.now() + ms;
    for (;;) {
      const value = probe();
      if (value) return value;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await sleep(50);
    }
  }

  const dialog = (name) => [...document.querySelectorAll('[role="dialog"]')].find((el) => nameOf(el) === name) ?? null;

  // A button, tab or menu item named `name` by its label or by its text.
  function button(scope, name) {
    const found = [...scope.querySelectorAll('button, [role="tab"], [role="menuitem"]')].find(
      (el) => visible(el) && (nameOf(el) === name || text(el) === name),
    );
    if (!found) throw new Error(`no button "${name}"`);
    return found;
  }

  // The control a label names: through the label's for, or its own aria-label.
  function field(scope, label) {
    const tag = [...scope.querySelectorAll('label')].find((el) => text(el) === label);
    const found = tag
      ? (tag.htmlFor ? document.getElementById(tag.htmlFor) : tag.querySelector('input, select, textarea'))
      : scope.querySelector(`[aria-label="${label}"]`);
    if (!found) throw new Error(`no field "${label}"`);
    return found;
  }

  function click(el) {
    if (el.disabled) throw new Error(`"${text(el) || nameOf(el)}" is disabled`);
    el.click();
  }

  // Types a whole value into a field: React keeps its own copy of the value, so it is set
  // through the element's native setter and announced with the event React listens to.
  function type(el, value) {
    el.focus();
    const proto = Object.getPrototypeOf(el);
    Object.getOwnPropertyDescriptor(proto, 'value').set.call(el, value);
    el.dispatchEvent(new Event(el instanceof HTMLSelectElement ? 'change' : 'input', { bubbles: true }));
  }

  // Waits for a field to show `want` after a key step; the history of what it showed goes to `log`.
  async function shows(el, want, log, label) {
    try {
      await until(`"${want}" after ${label}`, () => el.value === want, 10000);
    } finally {
      log.push([label, el.value]);
    }
  }

  const status = () => text(document.querySelector('[role="status"]'));
  const testId = (id, scope = document) => scope.querySelector(`[data-testid="${id}"]`);
  const cell = (address) => document.querySelector(`[data-grid-cell="${address}"]`);

  // Gives the focus to a grid cell, as a click into it does, once it is there.
  async function enter(address) {
    const el = await until(`cell ${address}`, () => cell(address));
    el.focus();
    await until(`the focus in cell ${address}`, () => document.activeElement === el);
    return el;
  }

  // Runs one piece of a road; a road that already failed runs no further pieces.
  async function road(name, body) {
    if (roads[name]?.error) return;
    try {
      roads[name] = { ...roads[name], ...(await body()) };
    } catch (e) {
      roads[name] = { ...roads[name], error: String(e?.message ?? e) };
    }
  }

  return { roads, road, params: {}, until, shows, dialog, button, field, click, type, status, testId, cell, enter, text, sleep };
})();
