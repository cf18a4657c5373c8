/*
 * Gathers the provider overrides that connect the features with one another at the root of the
 * application. Most come ready from their own feature or session code; the customer ledger is put
 * together here, because it draws on several features at once. The list itself is only built and
 * returned, and takes effect where a caller applies it.
 */
#include "wiring/root_bindings.h"

#include "features/appointments/presentation/providers/appointment_ledger_kind.h"
#include "features/bookings/presentation/providers/booking_ledger_kind.h"
#include "features/business/presentation/providers/billing_currency_binding.h"
#include "features/cash_drawer/presentation/widgets/shift_logout_guard.h"
#include "features/customers/presentation/providers/customer_ledger_provider.h"
#include "features/invoices/presentation/providers/invoice_ledger_kind.h"
#include "features/notifications/presentation/providers/notification_provider.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/presentation/providers/sync_provider.h"
#include "features/quotations/presentation/providers/quotation_ledger_kind.h"
#include "features/repairs/presentation/providers/repair_ledger_kind.h"

#include "core/providers/unbound_seam.h"
#include "session/providers/branch_context_provider.h"

namespace {

// The customer page's ledger with the transaction kinds built into the client.
Override customerLedgerKinds() {
  return customerLedgerProvider.overrideWith([](Ref&) {
    // Each call of the factory makes its own registry and fills it before returning it, so a
    // reader never gets one with some of these kinds still to be added.
    auto registry = std::make_shared<CustomerLedgerRegistry>();
    registerInvoiceLedgerKind(*registry);
    registerQuotationLedgerKind(*registry);
    registerAppointmentLedgerKind(*registry);
    registerRepairLedgerKind(*registry);
    registerBookingLedgerKind(*registry);
    return registry;
  });
}

}  // namespace

std::vector<Override> rootBindings() {
  return {applicationScopeMarker(),          clearableStoreFromPosHive(),
          unsentSalesFromSaleQueue(),        signOutThroughShiftGuard(),
          activeLocationFromBranchContext(), notificationBadgeOverride(),
          billingCurrencyOverride(),         customerLedgerKinds()};
}
