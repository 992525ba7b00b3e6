// One counter of the Dashboard: an icon chip in the counter's colour beside its label and value.

export default function StatCard({ icon: Icon, label, value, color }) {
  return (
    <div className="glass-card stat-card" style={{ padding: 24 }}>
      <div style={{ padding: 12, borderRadius: 12, background: `${color}20`, display: 'flex' }}>
        <Icon size={28} color={color} />
      </div>
      <div style={{ minWidth: 0 }}>
        <div style={{ fontSize: 14, color: 'var(--text-secondary)' }}>{label}</div>
        <h3 style={{ fontSize: 20, whiteSpace: 'nowrap', margin: 0 }}>{value}</h3>
      </div>
    </div>
  );
}
