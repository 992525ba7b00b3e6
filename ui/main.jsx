import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './index.css';

function StartPage() {
  return (
    <main className="app-start">
      <h1>PLIX CARDWRIGHT</h1>
      <p>v1.0.6</p>
    </main>
  );
}

createRoot(document.getElementById('root')).render(
  <StrictMode>
    <StartPage />
  </StrictMode>,
);
