// Stands in for a page that is not built yet.
export function ComingSoon({ title }: { title: string }) {
  return (
    <section className="coming-soon" aria-label={title}>
      <h1>{title}</h1>
      <p>此功能即将上线</p>
    </section>
  );
}
