#pragma once

// The appointments' page of the customer page's ledger: a calendar page
// ("Appointments", "Book" with the customer chosen, "No appointments yet"),
// shown once the customer has an appointment in the shared list. Opening the
// page narrows the list to the customer (search and status off); leaving it
// widens it again.

class CustomerLedgerRegistry;

void registerAppointmentLedgerKind(CustomerLedgerRegistry& registry);
