// Writes the class list of the whole road as an .xlsx workbook with the workbook library the
// program itself reads it with, and prints the records (name and roll number) as JSON.
//   node whole_road_workbook.cjs <ui folder> <workbook path> <count>
// The columns are those the "School ID" card shows but its mother's name, and "Fee" and
// "House", which no field uses.
const path = require('node:path');

const [uiDir, out, countText] = process.argv.slice(2);
const XLSX = require(path.join(uiDir, 'node_modules', 'xlsx'));
const count = Number(countText);

// Names of very different lengths, so that a card showing another record's name is told apart.
const first = ['Li', 'Asha', 'Ravindra', 'Mei', 'Oluwaseun', 'Tom', 'Priyanka', 'Jo', 'Alexandria', 'Ken',
  'Fatima', 'Bo', 'Konstantinos', 'Ada', 'Siddharth', 'Eve', 'Nomvula', 'Raj', 'Maximiliana', 'Ana'];
const last = ['Wei', 'Rao', 'Venkataraman', 'Ito', 'Adeyemi', 'Li', 'Chattopadhyay', 'Kim', 'Montgomery', 'Ng',
  'Haddad', 'Yu', 'Papadopoulos', 'Lee', 'Raghunathan', 'Ma', 'Dlamini', 'Sen', 'Castellanos', 'Paz'];
const blood = ['A+', 'B+', 'O+', 'AB+', 'A-', 'O-'];
const width = count > 99 ? 4 : 2;
// Addresses of very different lengths too: they are what tells the backs apart.
const street = 'Flat 4, Green Park Society, Near City Hospital, Shivaji Nagar, Opposite Central Library, '
  + 'Kothrud, Pune, Maharashtra 411038, India';
const address = (i) => `${i + 1} ${street.slice(0, 6 + 6 * ((i * 7) % 20)).trim()}`;

const records = [];
const houses = ['Red', 'Saffron', 'Green', 'Blue'];
const rows = [['Name', 'Roll No', 'Father Name', 'Class', 'Section', 'DOB', 'Blood Group', 'Address', 'Mobile', 'Fee',
  'House']];
for (let i = 0; i < count; i += 1) {
  const name = `${first[i % 20]} ${last[(i * 7 + Math.floor(i / 20)) % 20]}`;
  const roll = `7B-${String(i + 1).padStart(width, '0')}`;
  records.push({ name, roll });
  rows.push([name, roll, `${first[(i + 3) % 20]} ${last[i % 20]}`, '7', 'B',
    `${String((i % 28) + 1).padStart(2, '0')}/0${(i % 9) + 1}/2013`, blood[i % blood.length],
    address(i), String(9800000000 + i * 7919), String(1200 + ((i * 1731) % 90000)), houses[i % houses.length]]);
}
const workbook = XLSX.utils.book_new();
XLSX.utils.book_append_sheet(workbook, XLSX.utils.aoa_to_sheet(rows), 'Class 7-B');
XLSX.writeFile(workbook, out, { bookType: 'xlsx' });
process.stdout.write(JSON.stringify(records));
