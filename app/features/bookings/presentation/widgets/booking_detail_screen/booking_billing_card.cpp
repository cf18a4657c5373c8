/*
 * Shows a booking's billing: a folio with amounts for a hotel room whose invoice is loaded,
 * otherwise its linked documents and buttons to start an invoice or a quotation. setBooking stores
 * the booking and fetches the invoice if the link changed; render() then rebuilds the whole body
 * from m_booking, m_invoice and m_loading. Pages are opened by detached coroutines, and those
 * opened from the folio fetch the invoice again once closed. Since the card can be destroyed while
 * a coroutine waits, the ones that touch it afterwards hold it by QPointer.
 */
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_billing_card.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/invoices/domain/repositories/invoice_repository.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/accent_colors.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/status_look.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/tap_row.h"
#include "session/providers/feature_gates.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariantMap>

namespace {

bool bookingBillingHotel(const BookingModel& b) { return b.bookingCategory == QLatin1String("hotel_room"); }

// One linked document: its icon, type and number; a tap opens it.
class BookingBillingTile : public TapRow {
 public:
  BookingBillingTile(const BookingLinkedDocument& doc, bool dark, QWidget* parent)
      : TapRow(QStringLiteral("bookingLinkedDocument"), parent) {
    setAccessibleName(doc.docType + QStringLiteral(" ") + doc.docNumber);
    setText(doc.docNumber);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 10, 8);
    row->setSpacing(10);
    // The wrench in red is the look for every type other than the two named below, a repair or an
    // empty type included.
    LineIcon icon = LineIcon::wrench;
    QColor colour = AccentColors::kRed;
    if (doc.docType == QLatin1String("Invoice")) {
      icon = LineIcon::document;
      colour = AccentColors::kSky;
    } else if (doc.docType == QLatin1String("Quotation")) {
      icon = LineIcon::documentChart;
      colour = AccentColors::kDeepOrange;
    }
    row->addWidget(new IconView(icon, colour, 20, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(PanelParts::label(doc.docType.isEmpty() ? QStringLiteral("Document") : doc.docType,
                                       AppTextStyles::bodySmall(dark, true), this));
    texts->addWidget(PanelParts::label(doc.docNumber.isEmpty() ? QStringLiteral("Unknown") : doc.docNumber,
                                       AppTextStyles::bodyMedium(dark).withWeight(700), this));
    row->addLayout(texts, 1);
    row->addWidget(new IconView(LineIcon::chevronRight, PanelParts::mutedText(dark), 16, this));
    finishRow();
  }
};

// Adds one name and amount line to `col`. The name takes the spare width, which pushes the amount
// to the right edge. The amount's label is returned so that the caller can keep hold of it, and it
// carries the row's name for screen readers.
QLabel* bookingBillingAmountRow(QVBoxLayout* col, QWidget* parent, const QString& name, const QString& amount,
                                const TextStyle& style, const TextStyle& valueStyle) {
  auto* row = new QHBoxLayout;
  row->addWidget(PanelParts::label(name, style, parent), 1);
  QLabel* value = PanelParts::label(amount, valueStyle, parent, Qt::AlignRight);
  value->setAccessibleName(name);
  row->addWidget(value);
  col->addLayout(row);
  return value;
}

}  // namespace

BookingBillingCard::BookingBillingCard(ProviderContainer& container, AppRouter& router, bool isDark, QWidget* parent)
    : Card(isDark, QStringLiteral("bookingBillingCard"), parent),
      m_container(container),
      m_router(router),
      m_dark(isDark) {
  // With Minimum the height hint is the least the layout may give, so a growing body is not
  // squeezed.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 18, 20, 20);
  col->setSpacing(12);
  m_heading = PanelParts::label(QString(), AppTextStyles::h3(isDark), this);
  col->addWidget(m_heading);
  // An empty placeholder, so that render() has a widget to replace from its first run on.
  m_body = new QWidget(this);
  col->addWidget(m_body);
}

BookingBillingCard::~BookingBillingCard() = default;

QString BookingBillingCard::currencyCode() const { return m_container.read(businessProvider).state().currencyCode(); }

// Without a booking the card stays hidden. A hotel room needs both the billing feature and the
// folio permission gate; any other category shows without asking either. render() applies the
// answer each time it runs.
bool BookingBillingCard::isShown() const {
  if (!m_booking) return false;
  if (!bookingBillingHotel(*m_booking)) return true;
  return m_container.read(hotelFeatureProvider(QStringLiteral("billing"))) &&
         m_container.read(featureProvider(QStringLiteral("hotel_view_folio")));
}

void BookingBillingCard::setBooking(const BookingModel& booking) {
  // Only another booking or another invoice link starts a fetch. The same booking set again, say
  // with a new title, is just drawn anew with the invoice already held. The comparison has to come
  // before m_booking is overwritten.
  const bool changed =
      !m_booking || m_booking->id != booking.id || m_booking->linkedInvoiceId != booking.linkedInvoiceId;
  m_booking = booking;
  if (changed) {
    if (booking.linkedInvoiceId && !booking.linkedInvoiceId->isEmpty()) {
      // A QCoro task runs at once up to its first real wait, so the loading mark is set before the
      // render() below.
      runDetached(loadInvoice(this), "BookingBilling.invoice");
    } else {
      m_invoice.reset();
    }
  }
  render();
}

// Fetches the linked invoice and draws the card before and after. `self` is taken by value, so the
// coroutine frame keeps its own QPointer, which turns null if the card is destroyed during the
// wait. The caller must pass a living card, because the first lines use it unchecked.
QCoro::Task<> BookingBillingCard::loadInvoice(QPointer<BookingBillingCard> self) {
  if (!self->m_booking || !self->m_booking->linkedInvoiceId) co_return;
  // Each fetch takes the next number. If number 2 starts while 1 still waits, the answer to 1
  // finds m_request at 2 and is dropped, so a slow old answer cannot replace a newer one.
  const int request = ++self->m_request;
  self->m_loading = true;
  self->render();
  // The shared pointer keeps the repository alive through the wait, even if the card or its
  // provider goes away meanwhile.
  std::shared_ptr<InvoiceRepository> repository = self->m_container.readShared(invoiceRepositoryProvider);
  std::optional<InvoiceModel> loaded;
  try {
    QCoro::Task<InvoiceModel> fetch = repository->getInvoiceDetail(*self->m_booking->linkedInvoiceId);
    loaded = co_await std::move(fetch);
  } catch (const std::exception&) {
    // Not reported: what was shown stays.
    loaded.reset();
  }
  // The pointer is tested first, as reading m_request through a destroyed card would be invalid. A
  // superseded fetch also leaves m_loading alone, since the newer one is still running and will
  // clear it.
  if (!self || request != self->m_request) co_return;
  self->m_loading = false;
  if (loaded) self->m_invoice = std::move(loaded);
  self->render();
}

QColor BookingBillingCard::balanceColor(double balance) {
  // Only an amount still owed is red; 0 and a negative balance, as after an overpayment, take the
  // success colour. These are light-theme tokens, and render() adapts them to the card's surface.
  return balance > 0 ? Tokens::light().danger : Tokens::light().success;
}

QString BookingBillingCard::shownBody() const { return m_shown; }

// Builds a fresh body for one of three states, tested in this order: loading, the folio, the
// documents. m_shown records which one was built. The old body is swapped out only at the end.
void BookingBillingCard::render() {
  PanelParts::showWhen(this, isShown());
  if (!m_booking) return;
  const BookingModel& b = *m_booking;
  const bool hotel = bookingBillingHotel(b);
  m_heading->setText(hotel ? QStringLiteral("Hotel Booking Folio") : QStringLiteral("Linked Billing Actions"));
  setAccessibleName(m_heading->text());
  auto* body = new QWidget(this);
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  // These pointers lead into the old body, which is about to be deleted. They are cleared first,
  // so that after each run only the widgets of the state now shown are set.
  m_badge = nullptr;
  m_balance = nullptr;
  m_invoiceButton = nullptr;
  m_quotationButton = nullptr;
  m_tiles.clear();
  const QString code = currencyCode();
  if (m_loading) {
    m_shown = QStringLiteral("loading");
    col->addWidget(new ProgressRing(QStringLiteral("Loading invoice"), 22, Tokens::of(m_dark).brand, body), 0,
                   Qt::AlignCenter);
  } else if (hotel && m_invoice) {
    m_shown = QStringLiteral("folio");
    const InvoiceModel& inv = *m_invoice;
    auto* top = new QHBoxLayout;
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(PanelParts::label(QStringLiteral("Invoice #") + inv.invoiceNumber,
                                       AppTextStyles::bodyLarge(m_dark).withWeight(700), body));
    names->addWidget(
        PanelParts::label(QStringLiteral("Linked Room Booking Billing"), AppTextStyles::bodySmall(m_dark, true), body));
    top->addLayout(names, 1);
    // The invoice's payment status row, in its light-theme colour on either theme.
    const QColor colour = StatusLooks::color(StatusLooks::of(inv.paymentStatus).role, false);
    m_badge = PanelParts::label(
        inv.paymentStatus.wire().toUpper(),
        AppTextStyles::bodySmall(m_dark).withColor(TextColors::onSurface(colour, m_dark)).withWeight(800), body,
        Qt::AlignCenter);
    m_badge->setObjectName(QStringLiteral("bookingFolioBadge"));
    PanelParts::tintLabel(m_badge, TextColors::onSurface(colour, m_dark),
                          Tokens::withAlpha(colour, m_dark ? 0.15 : 0.12));
    m_badge->setContentsMargins(10, 4, 10, 4);
    top->addWidget(m_badge, 0, Qt::AlignTop);
    col->addLayout(top);
    col->addWidget(PanelParts::divider(m_dark, body));
    const TextStyle plain = AppTextStyles::bodyMedium(m_dark, true);
    bookingBillingAmountRow(col, body, QStringLiteral("Grand Total"), CurrencyUtils::format(inv.grandTotal, code),
                            plain, AppTextStyles::bodyMedium(m_dark).withWeight(700));
    bookingBillingAmountRow(
        col, body, QStringLiteral("Amount Paid"), CurrencyUtils::format(inv.paidAmount, code), plain,
        AppTextStyles::bodyMedium(m_dark).withColor(TextColors::onSurface(Tokens::light().success, m_dark)));
    col->addWidget(PanelParts::divider(m_dark, body));
    m_balance = bookingBillingAmountRow(col, body, QStringLiteral("Outstanding Balance"),
                                        CurrencyUtils::format(inv.balanceAmount, code),
                                        AppTextStyles::bodyMedium(m_dark).withWeight(700),
                                        AppTextStyles::bodyMedium(m_dark)
                                            .withColor(TextColors::onSurface(balanceColor(inv.balanceAmount), m_dark))
                                            .withWeight(800));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    AppButtonOptions view;
    view.label = QStringLiteral("View Folio");
    view.icon = LineIcon::eye;
    view.height = 44;
    view.fullWidth = true;
    view.isDark = m_dark;
    // The id is copied for the button's handler, because `inv` refers into m_invoice, which a
    // later fetch replaces.
    const QString invoiceId = inv.id;
    view.onPressed = [this, invoiceId] {
      runDetached(openAndReload(this, QStringLiteral("/invoices/") + invoiceId, std::any()), "BookingBilling.view");
    };
    AppButtonOptions add;
    add.label = QStringLiteral("Add Services");
    add.icon = LineIcon::plus;
    add.variant = AppButtonVariant::outline;
    add.height = 44;
    add.fullWidth = true;
    add.isDark = m_dark;
    // A copy for the same reason; the create page receives the whole invoice as its extra value.
    const InvoiceModel held = inv;
    add.onPressed = [this, held] {
      runDetached(openAndReload(this, QStringLiteral("/invoices/create"), std::any(held)), "BookingBilling.add");
    };
    buttons->addWidget(new AppButton(std::move(view), body), 1);
    buttons->addWidget(new AppButton(std::move(add), body), 1);
    col->addLayout(buttons);
  } else {
    m_shown = QStringLiteral("documents");
    const QList<BookingLinkedDocument> docs = b.linkedDocuments();
    if (!docs.isEmpty()) {
      col->addWidget(
          PanelParts::label(QStringLiteral("Linked Documents:"), AppTextStyles::bodySmall(m_dark, true), body));
      for (const BookingLinkedDocument& doc : docs) {
        auto* tile = new BookingBillingTile(doc, m_dark, body);
        // A type without a route here leaves the path empty, and its tile then does nothing when
        // clicked.
        QString path;
        if (doc.docType == QLatin1String("Invoice")) path = QStringLiteral("/invoices/") + doc.docId;
        if (doc.docType == QLatin1String("Quotation")) path = QStringLiteral("/quotations/") + doc.docId;
        if (doc.docType == QLatin1String("Repair")) path = QStringLiteral("/repairs/") + doc.docId;
        connect(tile, &QAbstractButton::clicked, this, [this, path] {
          if (path.isEmpty()) return;
          runDetached(
              [](AppRouter* r, QString to) -> QCoro::Task<> {
                QCoro::Task<std::any> page = r->push(std::move(to));
                co_await std::move(page);
              }(&m_router, path),
              "BookingBilling.document");
        });
        col->addWidget(tile);
        m_tiles.append(tile);
      }
    }
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    AppButtonOptions invoice;
    invoice.label = QStringLiteral("Invoice");
    invoice.icon = LineIcon::document;
    invoice.height = 44;
    invoice.fullWidth = true;
    invoice.isDark = m_dark;
    invoice.onPressed = [this] { startDocument(QStringLiteral("/invoices/create")); };
    AppButtonOptions quotation;
    quotation.label = QStringLiteral("Quotation");
    quotation.icon = LineIcon::document;
    quotation.variant = AppButtonVariant::outline;
    quotation.height = 44;
    quotation.fullWidth = true;
    quotation.isDark = m_dark;
    quotation.onPressed = [this] { startDocument(QStringLiteral("/quotations/create")); };
    m_invoiceButton = new AppButton(std::move(invoice), body);
    m_quotationButton = new AppButton(std::move(quotation), body);
    buttons->addWidget(m_invoiceButton, 1);
    buttons->addWidget(m_quotationButton, 1);
    col->addLayout(buttons);
  }
  // The new body takes the old one's place in the card's layout, so the heading and the order stay
  // as they are.
  layout()->replaceWidget(m_body, body);
  m_body->hide();
  // Deletion waits for the event loop, so a button of the old body whose click led here can finish
  // its handler first.
  m_body->deleteLater();
  m_body = body;
}

// Opens a create page with the booking's customer, id and number filled in. Nothing is fetched
// again afterwards, so the card keeps what it shows until the next setBooking.
void BookingBillingCard::startDocument(const QString& route) {
  if (!m_booking) return;
  const BookingModel& b = *m_booking;
  QVariantMap extra;
  std::optional<QString> customerId = b.customerId;
  // The booking's own customer id wins; the id in the customer record steps in when that is
  // missing or empty. With an empty id and a record whose id is "c7", "c7" is passed on.
  if ((!customerId || customerId->isEmpty()) && b.customer) customerId = b.customer->id;
  // The key is present even without a customer, then with an invalid QVariant as its value.
  extra.insert(QStringLiteral("customerId"), customerId ? QVariant(*customerId) : QVariant());
  extra.insert(QStringLiteral("bookingId"), b.id);
  extra.insert(QStringLiteral("bookingNumber"), b.bookingNumber);
  runDetached(
      [](AppRouter* r, QString to, std::any with) -> QCoro::Task<> {
        QCoro::Task<std::any> page = r->push(std::move(to), std::move(with));
        co_await std::move(page);
      }(&m_router, route, std::any(extra)),
      "BookingBilling.create");
}

// Opens a page from the folio and, when it closes, fetches the invoice again so that amounts
// changed there show. The card must be alive at the call, since the router is read from it before
// the wait.
QCoro::Task<> BookingBillingCard::openAndReload(QPointer<BookingBillingCard> self, QString path, std::any extra) {
  AppRouter* router = &self->m_router;
  QCoro::Task<std::any> page = router->push(std::move(path), std::move(extra));
  co_await std::move(page);
  // The card may have been destroyed while the page was open, and then there is nothing left to
  // refresh. loadInvoice also returns early if the booking has lost its invoice link meanwhile.
  if (self) co_await loadInvoice(self);
}
