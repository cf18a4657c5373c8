/*
 * Closes a stay and holds back check-out while its linked bill is unread or still owes money.
 * built fills in the guest and starts fetchInvoice; invoiceTask stores the result in m_invoice or
 * m_billError, and showBill draws the matching state and sets the confirm button from mayCheckOut.
 * The bill's buttons open other pages through openTask, which reads the bill again on return.
 * submit tests mayCheckOut once more, and submitTask sends the remarks, shows the success dialog
 * and then closes the page.
 */
#include "features/bookings/presentation/screens/hotel_checkout_screen.h"

#include "features/bookings/presentation/providers/booking_provider.h"
#include "features/bookings/presentation/utils/hotel_stay_rules.h"
#include "features/bookings/presentation/utils/room_directory.h"
#include "features/bookings/presentation/widgets/hotel_desk_parts.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/customers/presentation/providers/customer_provider.h"
#include "features/invoices/domain/repositories/invoice_repository.h"

#include "core/errors/api_exception.h"
#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/tint_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// "Check-Out Success" with its one "OK"; neither a click beside it nor Escape closes it.
class HotelCheckoutDoneDialog : public SurfacePanel {
 public:
  HotelCheckoutDoneDialog(const QString& rooms, bool dark) : SurfacePanel(PanelParts::surface(dark), 16, false) {
    setObjectName(QStringLiteral("hotelCheckoutDoneDialog"));
    setAccessibleName(QStringLiteral("Check-Out Success"));
    setMinimumWidth(380);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 20);
    col->setSpacing(12);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(new IconView(LineIcon::checkCircle, Tokens::of(dark).success, 24, this));
    head->addWidget(PanelParts::label(QStringLiteral("Check-Out Success"), AppTextStyles::h3(dark), this), 1);
    col->addLayout(head);
    // Only the rooms text varies: "101" gives "Rooms [101] status has been set...". The dialog
    // reports the change and sets no room status itself.
    message = PanelParts::label(QStringLiteral("Guest has been checked out successfully.\nRooms [") + rooms +
                                    QStringLiteral("] status has been set to \"Dirty\" for Housekeeping cleanup."),
                                AppTextStyles::bodyMedium(dark), this, Qt::AlignLeft, true);
    col->addWidget(message);
    AppButtonOptions ok;
    ok.label = QStringLiteral("OK");
    ok.height = 44;
    ok.isDark = dark;
    // Pops a bool, matching the showDialog<bool> that submitTask waits on.
    ok.onPressed = [this] { OverlayHost::pop(this, true); };
    auto* button = new AppButton(ok, this);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(button);
    col->addLayout(row);
  }
  QLabel* message = nullptr;
};

}  // namespace

HotelCheckoutScreen::HotelCheckoutScreen(ProviderContainer& container, AppRouter& router, QString id,
                                         std::optional<BookingModel> booking, QWidget* parent)
    : HotelDeskPage(container, router, std::move(id), std::move(booking),
                    {QStringLiteral("hotelCheckoutScreen"), QStringLiteral("Guest Check-Out"), 1200, 2, 24}, parent) {
  // Redraws from the event loop, not inside the provider's notification, and not at all if the
  // page is destroyed before the timer fires. This page only listens for customers and starts no
  // customer read itself.
  m_customers = container.listen(customerProvider, [this] { QTimer::singleShot(0, this, [this] { showGuest(); }); });
  start();
}

HotelCheckoutScreen::~HotelCheckoutScreen() = default;

// Formats with the currency of the business state at the time of the call, so amounts already
// drawn keep their text until showBill runs again.
QString HotelCheckoutScreen::money(double amount) const {
  return CurrencyUtils::format(amount, RoomDirectory::currencyCodeOf(m_container.read(businessProvider).state()));
}

// The one rule for both the button's enabled state and submit. It is false without a booking and
// while a check-out is running, which also blocks a second press.
bool HotelCheckoutScreen::mayCheckOut() const {
  if (!m_booking || m_submitting) return false;
  // Without a bill nothing is owed; with one, only a bill read that owes nothing.
  if (!m_booking->linkedInvoiceId || m_booking->linkedInvoiceId->isEmpty()) return true;
  // A linked bill that hasn't been read yet blocks check-out. Once read, a balance of 0 or an
  // overpaid -20 passes, while 0.01 still blocks.
  return m_invoice && m_invoice->balanceAmount <= 0;
}

// Needs a value in m_booking. The bill card gets only its heading here, and the guest rows stay
// without text until built runs.
QList<QWidget*> HotelCheckoutScreen::buildCards(QWidget* columns) {
  const BookingModel& b = *m_booking;

  auto* summary = new Card(m_dark, QStringLiteral("hotelCheckoutSummaryCard"), columns);
  {
    QVBoxLayout* c = HotelDeskParts::cardColumn(summary, LineIcon::calendar, QStringLiteral("Stay Summary"), m_dark);
    m_guestNameRow = HotelDeskParts::valueRow(c, summary, QStringLiteral("Guest Name"), m_dark);
    HotelDeskParts::valueRow(c, summary, QStringLiteral("Rooms"), m_dark)->setText(HotelStayRules::roomsText(b));
    c->addWidget(PanelParts::divider(m_dark, summary));
    HotelDeskParts::addStayDates(c, summary, b, m_dark);
  }
  m_billCard = new Card(m_dark, QStringLiteral("hotelFolioCard"), columns);
  m_billCol = HotelDeskParts::cardColumn(m_billCard, LineIcon::document, QStringLiteral("Folio & Billing"), m_dark);

  auto* guest = new Card(m_dark, QStringLiteral("hotelCheckoutGuestCard"), columns);
  {
    QVBoxLayout* c = HotelDeskParts::cardColumn(guest, LineIcon::person, QStringLiteral("Guest Details"), m_dark);
    m_guestName = HotelDeskParts::valueRow(c, guest, QStringLiteral("Name"), m_dark);
    c->addWidget(PanelParts::divider(m_dark, guest));
    m_guestNationality = HotelDeskParts::valueRow(c, guest, QStringLiteral("Nationality"), m_dark);
    m_guestId = HotelDeskParts::valueRow(c, guest, QStringLiteral("ID / Passport"), m_dark);
  }
  const ColorTokens& t = Tokens::of(m_dark);
  // Made for every booking; showGuest decides whether it is seen.
  m_vip = new Card(m_dark, Card::Look{t.warning, 1.5, 14, QStringLiteral("hotelCheckoutVipCard")}, columns);
  m_vipCol = HotelDeskParts::cardColumn(m_vip, LineIcon::star, QStringLiteral("VIP Guest Preferences"), m_dark);

  auto* remarks = new Card(m_dark, QStringLiteral("hotelCheckoutRemarksCard"), columns);
  {
    QVBoxLayout* c =
        HotelDeskParts::cardColumn(remarks, LineIcon::chatBubble, QStringLiteral("Checkout Remarks"), m_dark);
    CustomTextFieldOptions o;
    o.label = QStringLiteral("Checkout Remarks");
    o.hintText = QStringLiteral("Enter guest feedback, checkout remarks, key returned confirmations, etc...");
    o.keyboardType = KeyboardKind::multiline;
    o.minLines = 3;
    o.maxLines = 3;
    o.isDark = m_dark;
    m_remarks = new CustomTextField(o, remarks);
    c->addWidget(m_remarks);
  }
  AppButtonOptions confirm;
  confirm.label = QStringLiteral("Confirm Guest Check-Out");
  confirm.fill = t.warning;
  confirm.height = 52;
  confirm.fullWidth = true;
  confirm.isDark = m_dark;
  confirm.onPressed = [this] { submit(); };
  m_confirm = new AppButton(confirm, columns);
  m_confirm->setObjectName(QStringLiteral("hotelCheckoutConfirm"));

  return {summary, m_billCard, guest, m_vip, remarks, m_confirm};
}

// Both steps write into widgets made by buildCards, so they must come after it; showGuest and
// showBill return early while m_built is false.
void HotelCheckoutScreen::built() {
  showGuest();
  fetchInvoice();
}

// Also runs when the customer list changes, so the guest's details can fill in after the page is
// already shown. The name goes into two cards, the stay summary and the guest details.
void HotelCheckoutScreen::showGuest() {
  if (!m_built) return;
  const CustomerModel guest =
      HotelStayRules::resolvedGuest(m_container.read(customerProvider).state().customers, *m_booking);
  m_guestNameRow->setText(guest.customerName);
  m_guestName->setText(guest.customerName);
  m_guestNationality->setText(guest.nationality.isEmpty() ? QStringLiteral("Not Specified") : guest.nationality);
  m_guestId->setText(HotelStayRules::checkoutIdLine(guest));
  PanelParts::showWhen(m_vip, HotelDeskParts::fillVip(m_vipCol, m_vip, guest, m_dark));
}

// Redraws the whole bill from m_billLoading, m_billError and m_invoice, so callers set those first
// and then call this. It ends by setting the confirm button, which keeps the button in step with
// the bill shown.
void HotelCheckoutScreen::showBill() {
  if (!m_built) return;
  // Everything under the card's heading is drawn again.
  while (m_billCol->count() > 1) {
    // Index 1 is taken each time because the later items move up, while the heading stays at 0.
    // takeAt hands the item over, so it is deleted below; a widget isn't owned by its layout item
    // and needs its own deletion.
    QLayoutItem* item = m_billCol->takeAt(1);
    if (QWidget* w = item->widget()) {
      w->hide();
      // Deferred because the redraw can start from a click on the Retry button, which is itself
      // one of these widgets and must outlive its own signal. Hiding it first keeps the old
      // content from showing next to the new.
      w->deleteLater();
    } else if (QLayout* l = item->layout()) {
      LayoutClear::clear(l);
    }
    delete item;
  }
  // These pointed at widgets now due for deletion. Each branch sets only the ones it makes, so the
  // accessors give null for parts that aren't shown.
  m_balance = nullptr;
  m_message = nullptr;
  m_retry = nullptr;
  m_settle = nullptr;
  QWidget* card = m_billCard;
  const ColorTokens& t = Tokens::of(m_dark);
  // An invoice already held comes before both loading and error. When the user returns from
  // settling a bill that owed 120, the card keeps showing 120 during the new read instead of
  // falling back to the ring.
  if (m_billLoading && !m_invoice) {
    m_billShown = QStringLiteral("loading");
    m_billCol->addWidget(new ProgressRing(QStringLiteral("Loading bill"), 24, t.brand, card), 0, Qt::AlignHCenter);
  } else if (m_billError && !m_invoice) {
    m_billShown = QStringLiteral("error");
    m_message = PanelParts::label(QStringLiteral("Error loading bill: ") + *m_billError,
                                  AppTextStyles::bodyMedium(m_dark).withColor(TextColors::error(m_dark)), card,
                                  Qt::AlignLeft, true);
    m_billCol->addWidget(m_message);
    m_retry = PanelParts::textButton(QStringLiteral("Retry"), t.brand, card);
    m_retry->setObjectName(QStringLiteral("hotelBillRetry"));
    connect(m_retry, &QPushButton::clicked, this, [this] { fetchInvoice(); });
    m_billCol->addWidget(m_retry, 0, Qt::AlignLeft);
  } else if (!m_invoice) {
    m_billShown = QStringLiteral("none");
    m_message = PanelParts::label(QStringLiteral("No invoice is linked to this booking."),
                                  AppTextStyles::bodyMedium(m_dark, true), card);
    m_billCol->addWidget(m_message);
  } else {
    const InvoiceModel& inv = *m_invoice;
    // Decides the colours, icon, heading and buttons together, with the same zero limit as
    // mayCheckOut. For a total of 500 with 380 paid and a balance of 120 the state is "owing";
    // with a balance of 0 it is "settled".
    const bool owing = inv.balanceAmount > 0;
    m_billShown = owing ? QStringLiteral("owing") : QStringLiteral("settled");
    HotelDeskParts::valueRow(m_billCol, card, QStringLiteral("Total Bill"), m_dark)->setText(money(inv.grandTotal));
    HotelDeskParts::valueRow(m_billCol, card, QStringLiteral("Paid Amount"), m_dark, t.success)
        ->setText(money(inv.paidAmount));
    m_billCol->addWidget(PanelParts::divider(m_dark, card));
    m_balance = HotelDeskParts::valueRow(m_billCol, card, QStringLiteral("Outstanding Balance"), m_dark,
                                         owing ? TextColors::error(m_dark) : t.success);
    m_balance->setObjectName(QStringLiteral("hotelBalance"));
    m_balance->setText(money(inv.balanceAmount));
    const QColor tone = owing ? TextColors::error(m_dark) : t.success;
    auto* box = new TintPanel(TintPanel::outlined(Tokens::withAlpha(tone, 0.10), m_dark), card);
    auto* bc = new QVBoxLayout(box);
    bc->setContentsMargins(14, 12, 14, 12);
    bc->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new IconView(owing ? LineIcon::warning : LineIcon::checkCircle, tone, 18, box));
    head->addWidget(
        PanelParts::label(owing ? QStringLiteral("Outstanding Balance Due!") : QStringLiteral("Bill Fully Settled"),
                          AppTextStyles::bodyMedium(m_dark).withWeight(700).withColor(tone), box),
        1);
    bc->addLayout(head);
    if (owing) {
      m_message = PanelParts::label(QStringLiteral("Please settle the remaining payment of ") +
                                        money(inv.balanceAmount) + QStringLiteral(" before checking out the guest."),
                                    AppTextStyles::bodySmall(m_dark), box, Qt::AlignLeft, true);
      bc->addWidget(m_message);
      auto* buttons = new QHBoxLayout;
      buttons->setSpacing(10);
      AppButtonOptions settle;
      settle.label = QStringLiteral("Settle Invoice");
      settle.icon = LineIcon::creditCard;
      settle.height = 40;
      settle.fullWidth = true;
      settle.isDark = m_dark;
      // Reads the id at the time of the click. m_invoice holds a value then, as this button is
      // made only in the branch with an invoice and m_invoice is never cleared.
      settle.onPressed = [this] {
        runDetached(openTask(this, QStringLiteral("/invoices/") + m_invoice->id, std::any()), "HotelCheckout.settle");
      };
      m_settle = new AppButton(settle, box);
      AppButtonOptions add;
      add.label = QStringLiteral("Add Services");
      add.icon = LineIcon::plus;
      add.variant = AppButtonVariant::outline;
      add.height = 40;
      add.fullWidth = true;
      add.isDark = m_dark;
      add.onPressed = [this] {
        // The page gets its own copy of the invoice, so a later read that replaces m_invoice
        // doesn't affect it.
        runDetached(openTask(this, QStringLiteral("/invoices/create"), std::any(*m_invoice)), "HotelCheckout.add");
      };
      buttons->addWidget(m_settle, 1);
      buttons->addWidget(new AppButton(add, box), 1);
      bc->addLayout(buttons);
    } else {
      // A settled bill has no further text, so its heading serves as the message. Item 1 is the
      // label because the icon was added first; a change in that order would make the cast give
      // null.
      m_message = qobject_cast<QLabel*>(head->itemAt(1)->widget());
    }
    m_billCol->addWidget(box);
  }
  // Must follow every change to the bill, as the button's state isn't worked out from the invoice
  // anywhere else until a check-out has been tried.
  m_confirm->setEnabled(mayCheckOut());
}

// Starts the first read, the retry and the read after another page closes. Without a linked
// invoice nothing is requested and the card shows the "none" state.
void HotelCheckoutScreen::fetchInvoice() {
  if (!m_booking || !m_booking->linkedInvoiceId || m_booking->linkedInvoiceId->isEmpty()) {
    showBill();
    return;
  }
  // Both are set before the redraw, so a retry replaces the old error with the ring at once.
  m_billLoading = true;
  m_billError.reset();
  showBill();
  runDetached(invoiceTask(this), "HotelCheckout.invoice");
}

// Call it only through fetchInvoice, which has made sure that the booking and its invoice id are
// there. Both are read before the first co_await, while the page is certain to exist; the shared
// pointer keeps the repository alive during the wait.
QCoro::Task<> HotelCheckoutScreen::invoiceTask(QPointer<HotelCheckoutScreen> self) {
  const std::shared_ptr<InvoiceRepository> invoices = self->m_container.readShared(invoiceRepositoryProvider);
  std::optional<InvoiceModel> loaded;
  QString failure;
  try {
    QCoro::Task<InvoiceModel> request = invoices->getInvoiceDetail(*self->m_booking->linkedInvoiceId);
    loaded = co_await std::move(request);
  } catch (const std::exception& e) {
    failure = ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed();
  }
  if (!self) co_return;
  self->m_billLoading = false;
  // Goes by whether an invoice arrived, not by the error text, so a failure with an empty message
  // still sets m_billError and counts as an error.
  if (loaded) {
    self->m_invoice = std::move(loaded);
  } else {
    self->m_billError = failure;
  }
  self->showBill();
}

// path and extra are taken by value so they live in the coroutine, not in the click handler that
// has long returned. The opened page's result is ignored: the bill is read again however that page
// was left, since a payment or service may have changed the balance.
QCoro::Task<> HotelCheckoutScreen::openTask(QPointer<HotelCheckoutScreen> self, QString path, std::any extra) {
  QCoro::Task<std::any> page = self->m_router.push(std::move(path), std::move(extra));
  (void)co_await std::move(page);
  if (self) self->fetchInvoice();
}

void HotelCheckoutScreen::submit() {
  // Tested again here because submit is public and can be called without the button.
  if (!mayCheckOut()) return;
  // Set before the task starts, so that mayCheckOut refuses any further call while the request
  // runs.
  m_submitting = true;
  m_confirm->setLoading(true);
  runDetached(submitTask(this), "HotelCheckout.submit");
}

QCoro::Task<> HotelCheckoutScreen::submitTask(QPointer<HotelCheckoutScreen> self) {
  const std::shared_ptr<BookingNotifier> bookings = self->m_container.readShared(bookingProvider);
  QString failure;
  try {
    QCoro::Task<BookingModel> request = bookings->checkoutBooking(self->m_id, self->m_remarks->text().trimmed());
    (void)co_await std::move(request);
  } catch (const std::exception& e) {
    failure = ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed();
  }
  // Comes before the test of self, so a failed check-out is reported even if the page was closed
  // meanwhile.
  if (!failure.isEmpty()) AppToast::showError(failure);
  if (!self) co_return;
  // Must be cleared before mayCheckOut is asked below, which otherwise returns false and would
  // leave the button disabled after a failure.
  self->m_submitting = false;
  self->m_confirm->setLoading(false);
  self->m_confirm->setEnabled(self->mayCheckOut());
  if (!failure.isEmpty()) co_return;
  OverlayOptions options;
  options.title = QStringLiteral("Check-Out Success");
  // With both ways of dismissal off, "OK" is the way out, and the page below stays until it is
  // pressed.
  options.barrierDismissible = false;
  options.escapeDismissible = false;
  auto* dialog = new HotelCheckoutDoneDialog(HotelStayRules::roomsText(*self->m_booking), self->m_dark);
  (void)co_await OverlayHost::showDialog<bool>(self, dialog, options);
  // The page can go away while the dialog is open, so self is tested a second time. The true tells
  // the opener that the stay was checked out; after a failure the page stays open for another try.
  if (self) self->m_router.pop(std::any(true));
}
