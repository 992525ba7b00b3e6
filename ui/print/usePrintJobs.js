// The three print jobs of the print center, made again on every render so that a job prints the
// sheets, the title and the page style as they are when it starts. Printing itself (the print
// document, waiting for its images and style sheets, the dialog) is react-to-print's.
import { useRef } from 'react';
import { useReactToPrint } from 'react-to-print';
import { hostFramePrint, watchPrintEnd } from '../platform/printing.js';
import { printDocumentTitle } from './printPageStyle.js';

// A job whose action runs once its print is over: in the desktop program the page's print can
// return while the dialog is still open, so the action also waits for the host's notice. There
// the print frame is also made the job's page before it prints (`hostFramePrint`).
function usePrintJob({ contentRef, documentTitle, pageStyle, page, afterDialog }) {
  const printEnd = useRef(() => Promise.resolve());
  const after = useRef(afterDialog);
  after.current = afterDialog;
  const print = useReactToPrint({
    contentRef,
    documentTitle,
    pageStyle,
    print: hostFramePrint(page, documentTitle),
    onAfterPrint: () => {
      printEnd.current().then(() => after.current?.());
    },
  });
  return () => {
    printEnd.current = watchPrintEnd();
    print();
  };
}

const A4_PAGE = { pageWidth: 210, pageHeight: 297 };

/**
 * `frontPrintJob`, `duplexFrontPrintJob` and `backPrintJob` for the front and back print sheets'
 * root elements. `page` is the jobs' page in mm (the sheet geometry's `pageWidth` and
 * `pageHeight`). `onDuplexFrontClosed` runs when the duplex front job's dialog has closed,
 * `onBackClosed` when the back job's has.
 */
export function usePrintJobs({ frontRef, backRef, layout, pageStyle, page = A4_PAGE, onDuplexFrontClosed, onBackClosed }) {
  const frontTitle = printDocumentTitle('front', layout);
  const frontPrintJob = usePrintJob({ contentRef: frontRef, documentTitle: frontTitle, pageStyle, page });
  const duplexFrontPrintJob = usePrintJob({
    contentRef: frontRef, documentTitle: frontTitle, pageStyle, page, afterDialog: onDuplexFrontClosed,
  });
  const backPrintJob = usePrintJob({
    contentRef: backRef, documentTitle: printDocumentTitle('back', layout), pageStyle, page, afterDialog: onBackClosed,
  });
  return { frontPrintJob, duplexFrontPrintJob, backPrintJob };
}
