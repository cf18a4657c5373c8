#include "wiring/routes/documents_routes.h"

#include "features/appointments/presentation/screens/appointment_create_screen.h"
#include "features/appointments/presentation/screens/appointment_detail_screen.h"
#include "features/appointments/presentation/screens/appointments_screen.h"
#include "features/bookings/presentation/screens/booking_create_screen.h"
#include "features/bookings/presentation/screens/booking_detail_screen.h"
#include "features/bookings/presentation/screens/bookings_list_screen.h"
#include "features/bookings/presentation/screens/hotel_checkin_screen.h"
#include "features/bookings/presentation/screens/hotel_checkout_screen.h"
#include "features/bookings/presentation/screens/hotel_room_shift_screen.h"
#include "features/bookings/presentation/screens/room_create_edit_screen.h"
#include "features/bookings/presentation/screens/room_detail_screen.h"
#include "features/bookings/presentation/screens/rooms_list_screen.h"
#include "features/cheques/presentation/screens/cheque_create_screen.h"
#include "features/cheques/presentation/screens/cheque_detail_screen.h"
#include "features/cheques/presentation/screens/cheques_screen.h"
#include "features/documents/presentation/screens/documents_screen.h"
#include "features/documents/presentation/widgets/invoice_table_row.h"
#include "features/documents/presentation/widgets/quotation_table_row.h"
#include "features/grn/presentation/screens/grn_approval_screen.h"
#include "features/grn/presentation/screens/grn_create_screen.h"
#include "features/grn/presentation/screens/grn_detail_screen.h"
#include "features/grn/presentation/screens/grns_screen.h"
#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/invoices/presentation/screens/invoice_create_screen.h"
#include "features/invoices/presentation/screens/invoice_detail_screen.h"
#include "features/invoices/presentation/screens/invoice_history_screen.h"
#include "features/invoices/presentation/screens/invoice_return_screen.h"
#include "features/invoices/presentation/screens/invoices_screen.h"
#include "features/quotations/presentation/providers/quotation_provider.h"
#include "features/quotations/presentation/screens/quotation_create_screen.h"
#include "features/quotations/presentation/screens/quotation_detail_screen.h"
#include "features/quotations/presentation/screens/quotation_history_screen.h"
#include "features/quotations/presentation/screens/quotations_screen.h"
#include "features/repairs/presentation/screens/repair_config_settings_screen.h"
#include "features/repairs/presentation/screens/repair_create_screen.h"
#include "features/repairs/presentation/screens/repair_detail_screen.h"
#include "features/repairs/presentation/screens/repair_outsource_settings_screen.h"
#include "features/repairs/presentation/screens/repairs_screen.h"
#include "features/repairs/presentation/screens/workshop_inbox_screen.h"
#include "features/warranties/presentation/screens/warranties_screen.h"
#include "features/warranties/presentation/screens/warranty_create_screen.h"
#include "features/warranties/presentation/screens/warranty_detail_screen.h"
#include "features/warranties/presentation/screens/warranty_edit_screen.h"
#include "features/warranties/presentation/screens/warranty_resolve_screen.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "wiring/routes/unavailable_route.h"

#include <QJsonObject>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <exception>
#include <iterator>

namespace {

QString queryOf(const PageContext& c, const char* key) {
  return c.state.queryParameter(QString::fromLatin1(key)).value_or(QString());
}

// A value of the extra map ("customerId", ...), else the query parameter of the
// same name; none when neither holds text.
std::optional<QString> extraOrQuery(const PageContext& c, const char* key) {
  const QString name = QString::fromLatin1(key);
  if (const auto* map = c.state.extraAs<QVariantMap>()) {
    const QString v = map->value(name).toString();
    if (!v.isEmpty()) return v;
  }
  if (const auto* json = c.state.extraAs<QJsonObject>()) {
    const QString v = json->value(name).toString();
    if (!v.isEmpty()) return v;
  }
  std::optional<QString> q = c.state.queryParameter(name);
  if (q && q->isEmpty()) q.reset();
  return q;
}

// The repair intake: a job handed over is edited; a map's "customerId" and
// "appointmentId" start a new one (other entries are not read).
QWidget* repairCreatePage(const PageContext& c) {
  std::optional<RepairModel> job;
  if (const auto* given = c.state.extraAs<RepairModel>()) job = *given;
  return new RepairCreateScreen(c.container, c.router, std::move(job), extraOrQuery(c, "customerId"),
                                extraOrQuery(c, "appointmentId"));
}

QWidget* invoiceCreatePage(const PageContext& c) {
  std::optional<InvoiceModel> invoice;
  if (const auto* given = c.state.extraAs<InvoiceModel>()) invoice = *given;
  return new InvoiceCreateScreen(c.container, c.router, invoice, extraOrQuery(c, "customerId"),
                                 extraOrQuery(c, "appointmentId"), extraOrQuery(c, "bookingId"));
}

// The detail of one invoice: the record handed over when the extra value is one,
// else loaded by the path's id.
QWidget* invoiceDetailPage(const PageContext& c) {
  std::optional<InvoiceModel> invoice;
  if (const auto* given = c.state.extraAs<InvoiceModel>()) invoice = *given;
  return new InvoiceDetailScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")), invoice);
}

QWidget* invoiceHistoryPage(const PageContext& c) {
  return new InvoiceHistoryScreen(c.container, c.state.pathParameter(QStringLiteral("id")));
}

QWidget* invoiceReturnPage(const PageContext& c) {
  std::optional<InvoiceModel> invoice;
  if (const auto* given = c.state.extraAs<InvoiceModel>()) invoice = *given;
  return new InvoiceReturnScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")),
                                 std::move(invoice));
}

// The claim handed to the resolve page: the record, or a map that reads as one.
std::optional<WarrantyClaimModel> warrantyClaimExtra(const PageContext& c) {
  if (const auto* given = c.state.extraAs<WarrantyClaimModel>()) return *given;
  QJsonObject json;
  if (const auto* map = c.state.extraAs<QVariantMap>()) json = QJsonObject::fromVariantMap(*map);
  if (const auto* object = c.state.extraAs<QJsonObject>()) json = *object;
  if (json.isEmpty()) return std::nullopt;
  try {
    return WarrantyClaimModel::fromJson(json);
  } catch (const std::exception&) {
    return std::nullopt;  // read by its id instead
  }
}

QWidget* warrantyResolvePage(const PageContext& c) {
  return new WarrantyResolveScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")),
                                   warrantyClaimExtra(c));
}

}  // namespace

DocumentsTab documentsInvoiceTab(ProviderContainer& container, AppRouter& router) {
  DocumentsTab tab;
  tab.title = QStringLiteral("Invoices");
  tab.createLabel = QStringLiteral("New Invoice");
  tab.createPath = QStringLiteral("/invoices/create");
  tab.permission = QStringLiteral("invoices");
  ProviderContainer* scope = &container;
  AppRouter* nav = &router;
  tab.build = [scope, nav](const DocumentsHubInput& input) {
    auto* screen =
        new InvoicesScreen(*scope, *nav, invoiceTableLook(), input.dateFrom, input.dateTo, input.statusFilter);
    QPointer<InvoicesScreen> held(screen);
    DocumentsListPage page;
    page.widget = screen;
    page.setFilters = [held](const QString& from, const QString& to, const std::optional<QString>& status) {
      if (held) held->setFilters(from, to, status.value_or(held->hubStatusFilter()));
    };
    return page;
  };
  tab.reload = [scope] { runDetached(scope->read(invoiceProvider).fetchInvoices(), "DocumentsHub.reloadInvoices"); };
  return tab;
}

DocumentsTab documentsQuotationTab(ProviderContainer& container, AppRouter& router) {
  DocumentsTab tab;
  tab.title = QStringLiteral("Quotations");
  tab.createLabel = QStringLiteral("New Quotation");
  tab.createPath = QStringLiteral("/quotations/create");
  tab.permission = QStringLiteral("quotations");
  ProviderContainer* scope = &container;
  AppRouter* nav = &router;
  tab.build = [scope, nav](const DocumentsHubInput& input) {
    auto* screen =
        new QuotationsScreen(*scope, *nav, quotationTableLook(), input.dateFrom, input.dateTo, input.statusFilter);
    QPointer<QuotationsScreen> held(screen);
    DocumentsListPage page;
    page.widget = screen;
    page.setFilters = [held](const QString& from, const QString& to, const std::optional<QString>& status) {
      if (held) held->setFilters(from, to, status.value_or(held->hubStatusFilter()));
    };
    return page;
  };
  tab.reload = [scope] {
    runDetached(scope->read(quotationProvider).fetchQuotations(), "DocumentsHub.reloadQuotations");
  };
  return tab;
}

namespace {

QWidget* documentsHubPage(const PageContext& c) {
  return new DocumentsScreen(c.container, c.router, DocumentsScreen::inputOf(c.state),
                             documentsInvoiceTab(c.container, c.router), documentsQuotationTab(c.container, c.router));
}

// A quotation handed over is edited (or, without an id, completed and saved as
// new); otherwise the client, appointment and booking come from the extra map
// or the query.
QWidget* quotationCreatePage(const PageContext& c) {
  if (const auto* given = c.state.extraAs<QuotationModel>()) {
    return new QuotationCreateScreen(c.container, c.router, *given, std::nullopt, std::nullopt, std::nullopt);
  }
  return new QuotationCreateScreen(c.container, c.router, std::nullopt, extraOrQuery(c, "customerId"),
                                   extraOrQuery(c, "appointmentId"), extraOrQuery(c, "bookingId"));
}

// The detail of one quotation: the record handed over when the extra value is
// one, else loaded by the path's id.
QWidget* quotationDetailPage(const PageContext& c) {
  std::optional<QuotationModel> quotation;
  if (const auto* given = c.state.extraAs<QuotationModel>()) quotation = *given;
  return new QuotationDetailScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")), quotation);
}

QWidget* quotationHistoryPage(const PageContext& c) {
  return new QuotationHistoryScreen(c.container, c.state.pathParameter(QStringLiteral("id")));
}

// The appointment desk with the query's status and customer, each absent when
// the address has none.
QWidget* appointmentsPage(const PageContext& c) {
  return new AppointmentsScreen(c.container, c.router, c.state.queryParameter(QStringLiteral("status")),
                                c.state.queryParameter(QStringLiteral("customerId")));
}
// A new appointment; a map extra's "customerId" is the customer to choose.
QWidget* appointmentCreatePage(const PageContext& c) {
  return new AppointmentCreateScreen(c.container, c.router, std::nullopt, std::nullopt, extraOrQuery(c, "customerId"));
}

// An appointment handed over is edited as it is; with the path's id alone the
// form loads it first.
QWidget* appointmentEditPage(const PageContext& c) {
  std::optional<AppointmentModel> appointment;
  if (const auto* given = c.state.extraAs<AppointmentModel>()) appointment = *given;
  return new AppointmentCreateScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")),
                                     std::move(appointment), std::nullopt);
}

QWidget* appointmentDetailPage(const PageContext& c) {
  std::optional<AppointmentModel> appointment;
  if (const auto* given = c.state.extraAs<AppointmentModel>()) appointment = *given;
  return new AppointmentDetailScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")),
                                     std::move(appointment));
}

// A new booking: the customer, category, resource and start day from the
// extra map, else the query.
QWidget* bookingCreatePage(const PageContext& c) {
  BookingCreateScreen::Start start;
  start.customerId = extraOrQuery(c, "customerId");
  start.bookingCategory = extraOrQuery(c, "bookingCategory");
  start.resourceId = extraOrQuery(c, "resourceId");
  start.startDateTime = extraOrQuery(c, "startDateTime");
  return new BookingCreateScreen(c.container, c.router, std::move(start));
}

// A booking handed over is edited as it is; with the path's id alone the form
// loads it first.
QWidget* bookingEditPage(const PageContext& c) {
  BookingCreateScreen::Start start;
  start.id = c.state.pathParameter(QStringLiteral("id"));
  if (const auto* given = c.state.extraAs<BookingModel>()) start.booking = *given;
  return new BookingCreateScreen(c.container, c.router, std::move(start));
}

// One booking: the record handed over shows at once and is read again.
QWidget* bookingDetailPage(const PageContext& c) {
  std::optional<BookingModel> booking;
  if (const auto* given = c.state.extraAs<BookingModel>()) booking = *given;
  return new BookingDetailScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")),
                                 std::move(booking));
}

// The bookings with the query's status and customer, each absent when the
// address has none.
QWidget* bookingsPage(const PageContext& c) {
  return new BookingsListScreen(c.container, c.router, c.state.queryParameter(QStringLiteral("status")),
                                c.state.queryParameter(QStringLiteral("customerId")));
}
QWidget* repairConfigPage(const PageContext& c) { return new RepairConfigSettingsScreen(c.container, c.router); }

// One repair job: the job handed over shows at once while it is read again.
QWidget* repairDetailPage(const PageContext& c) {
  std::optional<RepairModel> job;
  if (const auto* given = c.state.extraAs<RepairModel>()) job = *given;
  return new RepairDetailScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")), std::move(job));
}

// The job's outsourcing settings: the job handed over is edited at once, else it is loaded.
QWidget* repairOutsourcePage(const PageContext& c) {
  std::optional<RepairModel> job;
  if (const auto* given = c.state.extraAs<RepairModel>()) job = *given;
  return new RepairOutsourceSettingsScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")),
                                           std::move(job));
}

QWidget* roomsListPage(const PageContext& c) { return new RoomsListScreen(c.container, c.router); }

// The check-in of a stay: the booking handed over, else read by the path's id.
QWidget* hotelCheckinPage(const PageContext& c) {
  std::optional<BookingModel> booking;
  if (const auto* given = c.state.extraAs<BookingModel>()) booking = *given;
  return new HotelCheckinScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")), std::move(booking));
}

// The check-out of a stay: the booking handed over, else read by the path's id.
QWidget* hotelCheckoutPage(const PageContext& c) {
  std::optional<BookingModel> booking;
  if (const auto* given = c.state.extraAs<BookingModel>()) booking = *given;
  return new HotelCheckoutScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")),
                                 std::move(booking));
}

// The room shift of a stay: the booking handed over, else read by the path's id.
QWidget* hotelRoomShiftPage(const PageContext& c) {
  std::optional<BookingModel> booking;
  if (const auto* given = c.state.extraAs<BookingModel>()) booking = *given;
  return new HotelRoomShiftScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")),
                                  std::move(booking));
}

// One room: the room handed over shows at once while it is read again.
QWidget* roomDetailPage(const PageContext& c) {
  std::optional<RoomModel> room;
  if (const auto* given = c.state.extraAs<RoomModel>()) room = *given;
  return new RoomDetailScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")), std::move(room));
}

QWidget* roomCreatePage(const PageContext& c) {
  return new RoomCreateEditScreen(c.container, c.router, std::nullopt, std::nullopt);
}

// A room handed over is edited as it is; with the path's id alone the form
// loads the room first.
// A note handed over with the navigation shows at once while it is read again.
QWidget* grnDetailPage(const PageContext& c) {
  std::optional<GrnModel> held;
  if (const auto* given = c.state.extraAs<GrnModel>()) held = *given;
  return new GrnDetailScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")), std::move(held));
}

// The goods-received wizard: the note handed over is edited, any other extra
// opens a new one.
QWidget* grnCreatePage(const PageContext& c) {
  std::optional<GrnModel> note;
  if (const auto* given = c.state.extraAs<GrnModel>()) note = *given;
  return new GrnCreateScreen(c.container, c.router, std::move(note));
}

QWidget* roomEditPage(const PageContext& c) {
  std::optional<RoomModel> room;
  if (const auto* given = c.state.extraAs<RoomModel>()) room = *given;
  return new RoomCreateEditScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")), std::move(room));
}

// The claim wizard, with the customer, the invoice and the serial the invoice
// page hands over in its extra map (each optional).
QWidget* warrantyCreatePage(const PageContext& c) {
  WarrantyCreateInputs in;
  if (const auto* map = c.state.extraAs<QVariantMap>()) {
    const QVariant customer = map->value(QStringLiteral("customer"));
    if (customer.canConvert<CustomerModel>()) in.customer = customer.value<CustomerModel>();
    const QVariant invoice = map->value(QStringLiteral("invoice"));
    if (invoice.canConvert<InvoiceModel>()) in.invoice = invoice.value<InvoiceModel>();
    const QString serial = map->value(QStringLiteral("serialNumber")).toString();
    if (!serial.isEmpty()) in.serialNumber = serial;
  }
  return new WarrantyCreateScreen(c.container, c.router, std::move(in));
}

struct DocumentsRow {
  const char* path;
  const char* screenName;  // named on the not-available page until its screen is built
};

// The branch's rows in matching order: every literal path ("/grns/approvals",
// "/repairs/config", "/repairs/workshop-inbox") stands before the ":id" path of
// its family, so no literal segment is ever read as an id.
constexpr DocumentsRow kRows[] = {
    {"/documents", "Documents"},
    {"/invoices/create", "New Invoice"},
    {"/invoices/:id", "Invoice Details"},
    {"/invoices/:id/history", "Invoice History"},
    {"/invoices/:id/return", "Invoice Return"},
    {"/quotations/create", "New Quotation"},
    {"/quotations/:id", "Quotation Details"},
    {"/quotations/:id/history", "Quotation History"},
    {"/grns", "Goods Received (GRN)"},
    {"/grns/create", "New GRN"},
    {"/grns/approvals", "GRN Approvals"},
    {"/grns/:id", "GRN Details"},
    {"/cheques", "Cheques"},
    {"/cheques/create", "New Cheque"},
    {"/cheques/:id", "Cheque Details"},
    {"/repairs", "Repairs"},
    {"/repairs/create", "New Repair Job"},
    {"/repairs/config", "Repair Configuration"},
    {"/repairs/workshop-inbox", "Workshop Inbox"},
    {"/repairs/:id", "Repair Details"},
    {"/repairs/:id/outsource-settings", "Outsource Settings"},
    {"/appointments", "Appointments"},
    {"/appointments/create", "New Appointment"},
    {"/appointments/:id", "Appointment Details"},
    {"/appointments/:id/edit", "Edit Appointment"},
    {"/bookings", "Bookings"},
    {"/bookings/create", "New Booking"},
    {"/bookings/detail/:id", "Booking Details"},
    {"/bookings/:id/edit", "Edit Booking"},
    {"/bookings/:id/checkin", "Hotel Check-in"},
    {"/bookings/:id/checkout", "Hotel Check-out"},
    {"/bookings/:id/shift-room", "Room Shift"},
    {"/rooms", "Rooms"},
    {"/rooms/create", "New Room"},
    {"/rooms/detail/:id", "Room Details"},
    {"/rooms/:id/edit", "Edit Room"},
    {"/warranties", "Warranties & Returns"},
    {"/warranties/create", "New Warranty Claim"},
    {"/warranties/:id", "Warranty Details"},
    {"/warranties/:id/resolve", "Resolve Warranty Claim"},
    {"/warranties/:id/edit", "Edit Warranty Claim"},
};
static_assert(std::size(kRows) == 41);

}  // namespace

// A row whose screen is not built yet shows the page naming it; a built screen
// takes its row's place.
RouteList getDocumentsBranchRoutes() {
  RouteList routes;
  const std::pair<const char*, PageBuilder> built[] = {
      {"/invoices/create", &invoiceCreatePage},
      {"/invoices/:id", &invoiceDetailPage},
      {"/invoices/:id/history", &invoiceHistoryPage},
      {"/invoices/:id/return", &invoiceReturnPage},
      {"/quotations/create", &quotationCreatePage},
      {"/quotations/:id", &quotationDetailPage},
      {"/quotations/:id/history", &quotationHistoryPage},
      {"/repairs/create", &repairCreatePage},
      {"/repairs/config", &repairConfigPage},
      {"/repairs/:id", &repairDetailPage},
      {"/repairs/:id/outsource-settings", &repairOutsourcePage},
      {"/repairs/workshop-inbox",
       [](const PageContext& c) -> QWidget* { return new WorkshopInboxScreen(c.container, c.router); }},
      {"/grns", [](const PageContext& c) -> QWidget* { return new GrnsScreen(c.container, c.router); }},
      {"/grns/approvals",
       [](const PageContext& c) -> QWidget* { return new GrnApprovalScreen(c.container, c.router); }},
      {"/grns/create", &grnCreatePage},
      {"/grns/:id", &grnDetailPage},
      {"/cheques", [](const PageContext& c) -> QWidget* { return new ChequesScreen(c.container, c.router); }},
      {"/cheques/create",
       [](const PageContext& c) -> QWidget* { return new ChequeCreateScreen(c.container, c.router); }},
      {"/cheques/:id",
       [](const PageContext& c) -> QWidget* {
         return new ChequeDetailScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")));
       }},
      {"/rooms", &roomsListPage},
      {"/rooms/create", &roomCreatePage},
      {"/rooms/detail/:id", &roomDetailPage},
      {"/bookings/:id/checkin", &hotelCheckinPage},
      {"/bookings/:id/checkout", &hotelCheckoutPage},
      {"/bookings/:id/shift-room", &hotelRoomShiftPage},
      {"/rooms/:id/edit", &roomEditPage},
      {"/appointments", &appointmentsPage},
      {"/warranties", [](const PageContext& c) -> QWidget* { return new WarrantiesScreen(c.container, c.router); }},
      {"/warranties/create", &warrantyCreatePage},
      {"/warranties/:id",
       [](const PageContext& c) -> QWidget* {
         return new WarrantyDetailScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")));
       }},
      {"/warranties/:id/resolve", &warrantyResolvePage},
      {"/warranties/:id/edit",
       [](const PageContext& c) -> QWidget* {
         return new WarrantyEditScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("id")));
       }},
      {"/appointments/create", &appointmentCreatePage},
      {"/appointments/:id", &appointmentDetailPage},
      {"/appointments/:id/edit", &appointmentEditPage},
      {"/bookings", &bookingsPage},
      {"/bookings/create", &bookingCreatePage},
      {"/bookings/:id/edit", &bookingEditPage},
      {"/bookings/detail/:id", &bookingDetailPage},
  };
  for (const DocumentsRow& row : kRows) {
    const QLatin1String path(row.path);
    if (path == QLatin1String("/documents")) {
      AppRoute hub(QStringLiteral("/documents"), &documentsHubPage);
      // A link with another tab or filters moves the open hub, keeping its lists.
      hub.keepsPageOnNewQuery = true;
      routes.push_back(std::move(hub));
      // The invoice list on its own, as the hub's invoice tab shows it.
      routes.push_back(AppRoute(QStringLiteral("/invoices"), [](const PageContext& c) -> QWidget* {
        return new InvoicesScreen(c.container, c.router, invoiceTableLook(), queryOf(c, "dateFrom"),
                                  queryOf(c, "dateTo"), queryOf(c, "statusFilter"));
      }));
      continue;
    }
    if (path == QLatin1String("/repairs")) {
      // The repair jobs, filtered by the query; a new query moves the open list.
      AppRoute repairs(QStringLiteral("/repairs"), [](const PageContext& c) -> QWidget* {
        return new RepairsScreen(c.container, c.router, RepairsScreen::filtersOf(c.state));
      });
      repairs.keepsPageOnNewQuery = true;
      routes.push_back(std::move(repairs));
      continue;
    }
    bool done = false;
    for (const auto& [builtPath, builder] : built) {
      if (path == QLatin1String(builtPath)) {
        routes.push_back(AppRoute(QString::fromLatin1(builtPath), builder));
        done = true;
      }
    }
    if (!done) routes.push_back(unavailableRoute(row.path, row.screenName));
  }
  return routes;
}
