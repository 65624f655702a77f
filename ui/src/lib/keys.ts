// Key names as the page's keyboard handling reads them.

/** Tab, with or without Shift: WebKitGTK names Shift+Tab "Unidentified" (its key is ISO_Left_Tab). */
export const isTabKey = (event: { key: string; code: string }) => event.key === 'Tab' || event.code === 'Tab';
