// The words by which automatic mapping recognises what a card field holds. `keys` are looked
// for inside a field's key, name and id, `matches` inside a column name, both in normalised
// form. `StaticLabelWords` mark fixed titles and labels; they are looked for in plain lower
// case, so "id card" keeps its blank.

const group = (standsFor, keys, matches) => Object.freeze({ standsFor, keys: Object.freeze(keys), matches: Object.freeze(matches) });

export const FieldKeywordTable = Object.freeze([
  group('photo', ['photo', 'image', 'picture', 'pic', 'avatar', 'photo_url', 'student_photo', 'plix_photo', 'emp_photo'],
    ['photo', 'image', 'picture', 'pic', 'avatar']),
  group("person's name", ['name', 'fullname', 'full_name', 'emp_name', 'employeename', 'student_name', 'studentname',
    'candidate', 'naam', 'student', 'employee_name', 'empname', 'visitor_name'],
  ['empname', 'employeename', 'studentname', 'candidate', 'naam', 'student', 'fullname', 'name']),
  group('Aadhaar number', ['aadhar', 'aadhaar', 'uid', 'uidai', 'aadhar_no', 'aadharno', 'adhaar', 'adharno', 'aadhar_card',
    'aadhar_num', 'aadhaarno'], ['aadhar', 'aadhaar', 'uid', 'uidai', 'adhaar']),
  group('PAN', ['pan', 'pan_no', 'panno', 'pancard', 'pan_number'], ['pan', 'panno', 'pancard']),
  group('father or guardian', ['father', 'father_name', 'fathername', 'fname', 'fathers_name', 'pitakanaam', 'pita_naan',
    'guardian', 'parent'], ['father', 'fathername', 'fname', 'fathersname', 'pitakanaam', 'guardian', 'parent']),
  group('mother', ['mother', 'mother_name', 'mothername', 'mname', 'mothers_name', 'matakanaam', 'mata'],
    ['mother', 'mothername', 'mname', 'mothersname', 'matakanaam', 'mata']),
  group('date of birth', ['dob', 'date_of_birth', 'dateofbirth', 'birth', 'bday', 'janamtithi', 'janam_tithi', 'birth_date'],
    ['dob', 'dateofbirth', 'birth', 'bday', 'janamtithi']),
  group('class', ['class', 'grade', 'standard', 'std', 'kaksha'], ['class', 'grade', 'standard', 'std', 'kaksha']),
  group('section', ['section', 'sec', 'stream', 'branch'], ['section', 'sec', 'stream', 'branch']),
  group('roll number', ['roll', 'roll_no', 'rollno', 'rollnum', 'rno', 'ank'], ['roll', 'rollno', 'rollnum', 'rno']),
  group('admission or registration number', ['adm', 'adm_no', 'admno', 'admission', 'admission_no', 'reg', 'reg_no', 'regno',
    'sr_no', 'srno', 'sid', 'scholar', 'enrollment'], ['adm', 'admno', 'admission', 'reg', 'regno', 'srno', 'sid', 'scholar']),
  group('employee or staff id', ['empid', 'employee_id', 'employeeid', 'emp_no', 'empno', 'idno', 'id_no', 'code', 'userid',
    'badge', 'staff_id', 'staffid'], ['empid', 'employeeid', 'empno', 'idno', 'code', 'userid', 'badge', 'staff']),
  group('designation', ['designation', 'desig', 'post', 'title', 'role', 'pad', 'position'],
    ['designation', 'desig', 'post', 'title', 'role', 'pad', 'position']),
  group('department', ['department', 'dept', 'branch', 'vibhag', 'division'],
    ['department', 'dept', 'branch', 'vibhag', 'division']),
  group('mobile', ['mob', 'mobile', 'phone', 'contact', 'cell', 'tel', 'whatsapp', 'phone_no', 'mobile_no', 'contact_no'],
    ['mob', 'mobile', 'phone', 'contact', 'cell', 'tel', 'whatsapp']),
  group('emergency contact', ['emergency', 'emergency_contact', 'emergency_no', 'sos', 'alt_mobile', 'alternate_no'],
    ['emergency', 'sos', 'alt_mobile']),
  group('e-mail', ['email', 'e_mail', 'mail', 'gmail', 'email_id', 'emailid'], ['email', 'mail', 'gmail']),
  group('address', ['address', 'addr', 'location', 'pata', 'residence', 'city', 'state', 'pincode', 'pin'],
    ['address', 'addr', 'location', 'pata', 'residence']),
  group('blood group', ['blood', 'blood_group', 'bloodgroup', 'blood_grp', 'bloodgrp', 'bg', 'bgroup', 'b_group'],
    ['blood', 'bloodgroup', 'bloodgrp', 'bg', 'bgroup']),
  group('bus or route', ['bus', 'bus_no', 'busno', 'route', 'route_no', 'van', 'van_no', 'transport'],
    ['bus', 'route', 'van', 'transport']),
  group('validity', ['valid', 'valid_upto', 'valid_thru', 'validity', 'expiry', 'exp_date', 'valid_date'],
    ['valid', 'validity', 'expiry']),
  group('date of joining', ['doj', 'joining_date', 'date_of_joining', 'join_date'], ['doj', 'joining', 'join']),
  group('signature', ['signature', 'sign', 'auth_sign', 'principal_sign'], ['signature', 'sign', 'authsign']),
  group('QR code', ['qr', 'qrcode', 'qr_code'], ['qr', 'qrcode']),
  group('barcode', ['barcode', 'code128', 'barcode_data'], ['barcode', 'code128']),
]);

export const StaticLabelWords = Object.freeze([
  'school', 'academy', 'college', 'institute', 'university', 'pvt', 'ltd', 'public', 'identity card', 'id card',
  'session', 'principal', 'authorized', 'header', 'title', 'education', 'trust', 'society', 'vidyalaya', 'sansthan',
  'motto', 'slogan', 'tagline', 'company', 'corp', 'firm', 'organization', 'organisation', 'authorization', 'instructions',
]);
