// A customer's name as a link that opens its detail view in place.
export function CustomerLink(props: { id: string; name: string; onOpen: (id: string) => void }) {
  return (
    <a
      href="#"
      className="customer-link"
      onClick={(event) => {
        event.preventDefault();
        props.onOpen(props.id);
      }}
    >
      {props.name}
    </a>
  );
}
