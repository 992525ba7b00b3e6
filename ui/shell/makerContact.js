// The maker's web address and support e-mail, shown in the foot of the manual viewer.
export const MAKER_WEBSITE = 'www.plixcardwright.com';
export const MAKER_SUPPORT_EMAIL = 'support@plixcardwright.com';
