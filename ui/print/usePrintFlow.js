// The print buttons' flow: single-side printing, and the manual duplex flow: the fronts of all
// sheets, then the back-side prompt, then (150 ms after the user continues) the backs.
import { useCallback, useEffect, useRef, useState } from 'react';
import { usePrintJobs } from './usePrintJobs.js';

export const BACK_PRINT_DELAY_MS = 150;

/**
 * `frontRef` and `backRef` hold the print sheets' root elements; `pageStyle` is the jobs' page
 * style and `page` their page (`pageWidth` and `pageHeight` in mm); `setPrintSides` is the page's print-sides setter (the both-sides button sets "both").
 * Returns the prompt flag and the actions of the two print buttons and of the prompt.
 */
export function usePrintFlow({ frontRef, backRef, layout, pageStyle, page, setPrintSides }) {
  const [promptOpen, setPromptOpen] = useState(false);
  const backTimer = useRef(null);
  const jobs = usePrintJobs({
    frontRef,
    backRef,
    layout,
    pageStyle,
    page,
    onDuplexFrontClosed: () => setPromptOpen(true),
    onBackClosed: () => setPromptOpen(false),
  });
  const backJob = useRef(jobs.backPrintJob);
  backJob.current = jobs.backPrintJob;

  useEffect(() => () => clearTimeout(backTimer.current), []);

  /** The single-side button: the back in the Standard view with the Back tab, else the front. */
  const printSingleSide = (side) => (side === 'back' ? jobs.backPrintJob() : jobs.frontPrintJob());

  const printBothSides = () => {
    setPrintSides?.('both');
    jobs.duplexFrontPrintJob();
  };

  const cancelBackPrint = useCallback(() => setPromptOpen(false), []);

  const continueBackPrint = useCallback(() => {
    setPromptOpen(false);
    clearTimeout(backTimer.current);
    backTimer.current = setTimeout(() => backJob.current(), BACK_PRINT_DELAY_MS);
  }, []);

  return { ...jobs, promptOpen, printSingleSide, printBothSides, cancelBackPrint, continueBackPrint };
}

/** The side the single-side button prints: the back only in the Standard view with the Back tab chosen. */
export function singleSidePrinted(viewMode, previewSide) {
  return viewMode === 'standard' && previewSide === 'back' ? 'back' : 'front';
}
