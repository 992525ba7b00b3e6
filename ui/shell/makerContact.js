// The maker's web address and support e-mail, shown in the foot of the manual viewer.
export const MAKER_WEBSITE = 'www.plix-cardwright.example';
export const MAKER_SUPPORT_EMAIL = 'support@plix-cardwright.example';
