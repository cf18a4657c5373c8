#pragma once

// The customer page's quotation tab: the shared quotation list narrowed to the
// customer, each quotation as a ledger entry (number, expiry date, notes,
// status pill, grand total), shown five rows at a time and opening
// "/quotations/<id>" with the quotation handed over.

class CustomerLedgerRegistry;

// Adds the quotation kind to the customer page's ledger.
void registerQuotationLedgerKind(CustomerLedgerRegistry& registry);
