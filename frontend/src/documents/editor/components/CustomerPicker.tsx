import { useMemo, useState } from "react";

import { searchCustomers } from "../../../customers";
import type { CustomerRecord } from "../../../customers";
import { Combobox } from "../../../foundation/combobox/Combobox";
import { useEditorLookups } from "../lookupsContext";

interface Props {
  // The party's key and its Chinese word ("买方").
  party: string;
  partyWord: string;
  onChoose: (customer: CustomerRecord) => void;
}

function contactLine(customer: CustomerRecord): string {
  return [customer.contactName, customer.email || customer.phone].filter((part) => part !== "").join(" · ");
}

// Finds a customer of the book for one party. Its own text never changes the party; only a
// choice does. A list that could not be read shows nothing, and the next keystroke reads again.
export function CustomerPicker({ party, partyWord, onChoose }: Props) {
  const lookups = useEditorLookups();
  const [query, setQuery] = useState("");
  const [customers, setCustomers] = useState<readonly CustomerRecord[]>([]);
  const options = useMemo(() => searchCustomers(query, customers), [query, customers]);

  return (
    <div className="doc-lookup">
      <Combobox
        label={`${partyWord}搜索客户`}
        placeholder="搜索客户公司、姓名、电话或邮箱"
        listId={`customer-options-${party}`}
        value={query}
        onInput={(text) => {
          setQuery(text);
          lookups.customers().then(setCustomers, () => undefined);
        }}
        options={options}
        optionKey={(customer) => customer.id}
        renderOption={(customer) => (
          <>
            <strong>{customer.company || "未填写公司"}</strong>
            <small>{contactLine(customer)}</small>
          </>
        )}
        onChoose={(customer) => {
          setQuery(customer.company || customer.contactName);
          onChoose(customer);
        }}
      />
    </div>
  );
}
