// The five sheet layouts of the print center, in the order the page offers them.
import { FileText, Grid3x3, PanelsTopLeft } from 'lucide-react';

/** The layout selected when the print center opens. */
export const DEFAULT_PRINT_LAYOUT = 'a4-grid';

/** Each layout: `id`, `name`, `icon` (a lucide icon), `iconName` (its lucide name) and `description`. */
export const printLayouts = Object.freeze([
  Object.freeze({ id: 'a4-grid', name: 'A4 Grid (10 Cards)', icon: Grid3x3, iconName: 'grid-3x3', description: 'Best for standard inkjet printing on A4 sheets.' }),
  Object.freeze({ id: 'layout-4x6', name: '4x6 Photo Paper', icon: PanelsTopLeft, iconName: 'panels-top-left', description: 'Optimized for 4x6 photo printers (2 cards).' }),
  Object.freeze({ id: 'pvc-direct', name: 'PVC Direct', icon: FileText, iconName: 'file-text', description: 'Single card layout for PVC card printers.' }),
  Object.freeze({ id: 'a4-4x6-card', name: 'A4 - 4x6 Card (4 Cards)', icon: Grid3x3, iconName: 'grid-3x3', description: 'Prints 4 cards of 4x6 inches on A4 paper.' }),
  Object.freeze({ id: 'paper-4x6-1card', name: '4x6 Paper - 4x6 Card (1 Card)', icon: FileText, iconName: 'file-text', description: 'Prints 1 card of 4x6 inches on 4x6 photo paper.' }),
]);

/** Layouts that hold one card per page. */
export const SINGLE_CARD_LAYOUTS = Object.freeze(['pvc-direct', 'paper-4x6-1card']);

export function isSingleCardLayout(layout) {
  return SINGLE_CARD_LAYOUTS.includes(layout);
}
