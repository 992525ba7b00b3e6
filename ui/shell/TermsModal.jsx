// The "Terms & Conditions" dialog of the settings page. Only its two buttons close it.
import { motion } from 'framer-motion';
import { Check, FileText, X } from 'lucide-react';

const SECTIONS = [
  [
    'License Grant',
    'PLIX CARDWRIGHT is licensed, not sold. You may install and use one copy of the software on the computers of your organisation to design, generate and print identity cards for your own institution or for your customers.',
  ],
  [
    'Restrictions',
    'You may not resell, rent, sublicense or redistribute the software, nor reverse engineer, decompile or disassemble it, except where the law expressly permits it.',
  ],
  [
    'Data Privacy & Storage',
    'All student/employee records, photos, and card design templates imported into PLIX CARDWRIGHT are stored locally on your machine. We do not transmit or store your cardholder data on external servers.',
  ],
  [
    'Your Responsibility',
    'You are responsible for having the right to use the personal data, photos, logos and signatures that you put on cards, and for keeping the cards you produce in line with the rules of your institution and your country.',
  ],
  [
    'Updates & Online Services',
    'The software checks for newer versions and can load card templates and fonts from online services. These requests carry no cardholder data.',
  ],
  [
    'Disclaimer of Warranty',
    'The software is provided "as is", without warranty of any kind. Check a printed test sheet before printing on card stock; the maker is not liable for misprinted cards or material.',
  ],
  [
    'Limitation of Liability',
    'To the extent the law allows, the maker is not liable for any indirect, incidental or consequential damage arising from the use of the software.',
  ],
];

export default function TermsModal({ isOpen, onClose }) {
  if (!isOpen) return null;
  return (
    <div className="terms-overlay" role="dialog" aria-modal="true" aria-labelledby="terms-title">
      <motion.div
        className="terms-panel"
        initial={{ opacity: 0, scale: 0.9, y: 20 }}
        animate={{ opacity: 1, scale: 1, y: 0 }}
        transition={{ duration: 0.2 }}
      >
        <div className="terms-head">
          <div className="terms-chip">
            <FileText size={20} />
          </div>
          <div className="terms-titles">
            <div id="terms-title" className="terms-title">
              Terms & Conditions
            </div>
            <div className="terms-subtitle">PLIX CARDWRIGHT End User License Agreement (EULA)</div>
          </div>
          <button type="button" className="round-close-btn" aria-label="Close" onClick={onClose}>
            <X size={18} />
          </button>
        </div>
        <div className="terms-body">
          {SECTIONS.map(([title, text], index) => (
            <section key={title} className="terms-section">
              <h4>{`${index + 1}. ${title}`}</h4>
              <p>{text}</p>
            </section>
          ))}
        </div>
        <div className="terms-foot">
          <button type="button" className="terms-accept-btn" onClick={onClose}>
            <Check size={16} />
            I Understand & Accept
          </button>
        </div>
      </motion.div>
    </div>
  );
}
