import { Users } from "lucide-react";

import type { CustomerRecord } from "../api/types";
import { customerDisplayName } from "../model/displayName";
import { possibleDuplicate } from "../model/possibleDuplicate";

export interface DuplicateNoticeProps {
  candidate: Pick<CustomerRecord, "id" | "company" | "email" | "phone">;
  customers: readonly CustomerRecord[];
  onOpen: (id: string) => void;
}

// A hint only: saving the new customer anyway stays possible.
export function DuplicateNotice({ candidate, customers, onOpen }: DuplicateNoticeProps) {
  const existing = possibleDuplicate(candidate, customers);
  if (!existing) return null;
  return (
    <div className="duplicate-notice" role="status">
      <Users size={13} aria-hidden="true" />
      <span>{`可能与已有客户重复：${customerDisplayName(existing)}`}</span>
      <button type="button" className="button-secondary" onClick={() => onOpen(existing.id)}>
        查看该客户
      </button>
    </div>
  );
}
