// The fixture page of the print sheets' browser tests and benchmark.
import { installPrintFixture } from './printFixture.jsx';

installPrintFixture(document.getElementById('root'));
