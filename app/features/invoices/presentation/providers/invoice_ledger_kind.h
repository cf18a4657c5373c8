#pragma once

// The customer page's invoice tab: the shared invoice list narrowed to the
// customer, each invoice as a ledger entry (number, due date, payment status
// pill, grand total), opening "/invoices/<id>" with the invoice handed over.

class CustomerLedgerRegistry;

// Adds the invoice kind to the customer page's ledger.
void registerInvoiceLedgerKind(CustomerLedgerRegistry& registry);
