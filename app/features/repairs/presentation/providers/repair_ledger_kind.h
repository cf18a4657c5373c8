#pragma once

// The customer page's repairs tab: the shared repair list narrowed to the
// customer (its search, status, payment and date filters off), each job as a
// ledger entry (number, creation day, notes, the status pill in the tab's
// colours, the grand total, paid and still owed), shown only while the customer
// has a job, opening "/repairs/<id>" with the job handed over.

class CustomerLedgerRegistry;

// Adds the repair kind to the customer page's ledger.
void registerRepairLedgerKind(CustomerLedgerRegistry& registry);
