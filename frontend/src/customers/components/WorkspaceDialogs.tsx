import type { CustomerCommunication, CustomerFollowUp, CustomerRecognitionResult, CustomerRecord } from "../api/types";
import { customerDisplayName } from "../model/displayName";
import { currentFollowUp } from "../follow-ups/followUpDraft";
import type { IntakeMode, WorkspaceDialog } from "../workspace/workspaceState";
import { AiIntakeDialog } from "./AiIntakeDialog";
import { CommunicationFormDialog } from "./CommunicationFormDialog";
import { ContactFormDialog } from "./ContactFormDialog";
import { DeleteCustomerDialog } from "./DeleteCustomerDialog";
import { FollowUpDialog } from "./FollowUpDialog";
import { StatusFormDialog } from "./StatusFormDialog";

export interface DialogActions {
  saveContact: (record: CustomerRecord) => Promise<void>;
  saveStatus: (record: CustomerRecord) => Promise<void>;
  saveCommunication: (customer: CustomerRecord, entry: CustomerCommunication) => Promise<void>;
  recognize: (mode: IntakeMode, text: string) => Promise<CustomerRecognitionResult>;
  applyIntake: (
    customer: CustomerRecord | null,
    result: CustomerRecognitionResult,
    text: string,
  ) => Promise<void>;
  saveFollowUp: (customer: CustomerRecord, followUp: CustomerFollowUp | null) => Promise<void>;
  remove: (customer: CustomerRecord) => Promise<void>;
  // Leaves the dialog for an existing customer's detail view.
  openExisting: (id: string) => void;
}

export interface WorkspaceDialogsProps {
  dialog: WorkspaceDialog | null;
  customers: readonly CustomerRecord[];
  selected: CustomerRecord | null;
  actions: DialogActions;
  onClose: () => void;
  returnFocus: () => HTMLElement | null;
}

function customerOf(customers: readonly CustomerRecord[], id: string): CustomerRecord | null {
  return customers.find((customer) => customer.id === id) ?? null;
}

// The one open dialog of the workspace, with the customer it works on.
export function WorkspaceDialogs(props: WorkspaceDialogsProps) {
  const { dialog, actions, onClose, returnFocus } = props;
  if (!dialog) return null;
  const common = { onClose, returnFocus };
  switch (dialog.kind) {
    case "contact": {
      const customer = dialog.mode === "edit" ? props.selected : null;
      if (dialog.mode === "edit" && !customer) return null;
      return (
        <ContactFormDialog
          customer={customer}
          onSave={actions.saveContact}
          customers={props.customers}
          onOpenExisting={actions.openExisting}
          {...common}
        />
      );
    }
    case "follow-up": {
      const customer = customerOf(props.customers, dialog.customerId);
      if (!customer) return null;
      return (
        <FollowUpDialog
          current={currentFollowUp(customer.followUp)}
          onSave={(followUp) => actions.saveFollowUp(customer, followUp)}
          {...common}
        />
      );
    }
    case "delete": {
      const customer = customerOf(props.customers, dialog.customerId);
      if (!customer) return null;
      return (
        <DeleteCustomerDialog
          name={customerDisplayName(customer)}
          onConfirm={() => actions.remove(customer)}
          {...common}
        />
      );
    }
    case "status":
      if (!props.selected) return null;
      return <StatusFormDialog customer={props.selected} onSave={actions.saveStatus} {...common} />;
    case "communication": {
      const customer = props.selected;
      if (!customer) return null;
      return (
        <CommunicationFormDialog
          name={customerDisplayName(customer)}
          onSave={(entry) => actions.saveCommunication(customer, entry)}
          {...common}
        />
      );
    }
    case "intake": {
      const customer = dialog.mode === "communication" ? props.selected : null;
      if (dialog.mode === "communication" && !customer) return null;
      return (
        <AiIntakeDialog
          mode={dialog.mode}
          customer={customer}
          recognize={actions.recognize}
          apply={(result, text) => actions.applyIntake(customer, result, text)}
          customers={props.customers}
          onOpenExisting={actions.openExisting}
          {...common}
        />
      );
    }
  }
}
