#pragma once

// The bookings' page of the customer page's ledger: a calendar page ("Bookings
// & Reservations", "Book" with the customer chosen, "No bookings yet"), shown
// under the appointments permission once the customer has a booking in the
// shared list. Opening the page narrows the list to the customer (search and
// status off); leaving it widens it again.

class CustomerLedgerRegistry;

void registerBookingLedgerKind(CustomerLedgerRegistry& registry);
