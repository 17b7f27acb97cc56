// Spotting a customer about to be created twice: the same company, e-mail or phone number
// as one already in the book, compared loosely (width, case and spacing ignored).
import type { CustomerRecord } from "../api/types";

export function matchKey(text: string): string {
  return (text ?? "").normalize("NFKC").trim().replace(/\s+/gu, " ").toLowerCase();
}

export function phoneKey(text: string): string {
  return (text ?? "").normalize("NFKC").replace(/\D/gu, "");
}

// Fewer digits than this are an extension or a typo, not a number worth warning about.
export const MIN_PHONE_DIGITS = 6;

type Key = (customer: Pick<CustomerRecord, "company" | "email" | "phone">) => string;

const keys: readonly Key[] = [
  (customer) => matchKey(customer.company),
  (customer) => matchKey(customer.email),
  (customer) => {
    const digits = phoneKey(customer.phone);
    return digits.length >= MIN_PHONE_DIGITS ? digits : "";
  },
];

// The first other customer that shares a key with `candidate`, or null.
export function possibleDuplicate(
  candidate: Pick<CustomerRecord, "id" | "company" | "email" | "phone">,
  customers: readonly CustomerRecord[],
): CustomerRecord | null {
  const wanted = keys.map((key) => key(candidate));
  return (
    customers.find(
      (customer) =>
        customer.id !== candidate.id &&
        keys.some((key, i) => wanted[i] !== "" && key(customer) === wanted[i]),
    ) ?? null
  );
}
