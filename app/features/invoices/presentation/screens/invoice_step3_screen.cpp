/*
 * Shows an invoice before and after it is saved, and runs the save. The base class lays out the
 * page and asks this class for the parts peculiar to an invoice; these read displayedInvoice(),
 * which is the input record until a stored one exists. saveTask() asks for a refund method when an
 * edit leaves more paid than the new total, sends the values through the invoice notifier, then
 * starts the links of a new invoice in the background. While the paid-on date depends on the
 * invoice's history, a subscription rebuilds the page whenever that history changes.
 */
#include "features/invoices/presentation/screens/invoice_step3_screen.h"

#include "features/appointments/presentation/providers/appointment_provider.h"
#include "features/bookings/presentation/providers/booking_provider.h"
#include "features/invoices/domain/repositories/invoice_repository.h"
#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/invoices/presentation/utils/invoice_share_helper.h"
#include "features/invoices/presentation/widgets/invoice_step3_screen/linked_repair_card.h"
#include "features/invoices/presentation/widgets/invoice_step3_screen/payment_details_card.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "shared/models/document_pricing.h"
#include "shared/widgets/document_preview_page.h"
#include "shared/widgets/right_pane_section_title.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The appointment's link, then the booking's; a failure of either is only
// logged and stops neither.
QCoro::Task<> invoiceStep3Links(ProviderContainer& container, QString appointmentId, QString bookingId,
                                QString recordId) {
  // The ids are parameters by value, so the coroutine frame keeps its own copies when this runs
  // detached and the page is gone. The container is a reference and must outlive both awaits.
  co_await linkAppointmentNow(container, appointmentId, AppointmentLink::invoice, recordId);
  co_await linkBookingNow(container, bookingId, BookingLink::invoice, recordId);
}

// Compares the whole word without regard to case, so "PAID" counts and "unpaid" does not. Both
// spellings of a part payment are accepted.
bool invoicePreviewPaidLike(const QString& status) {
  const QString s = status.toLower();
  return s == QLatin1String("paid") || s == QLatin1String("partially_paid") || s == QLatin1String("partial");
}

// The refund question of an edit that lowers a paid invoice's total.
class RefundMethodDialog : public SurfacePanel {
 public:
  // Ends in one of two ways: Confirm pops the text of the chosen radio button as the result,
  // Cancel dismisses the dialog without one. The button texts are therefore the values the caller
  // receives, not just labels.
  RefundMethodDialog(const QString& amountText, bool dark) : SurfacePanel(PanelParts::surface(dark), 18, false) {
    setObjectName(QStringLiteral("refundMethodDialog"));
    setMaximumWidth(440);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(12);
    col->addWidget(PanelParts::label(QStringLiteral("Confirm Refund Method"), AppTextStyles::h3(dark), this));
    col->addWidget(PanelParts::label(QStringLiteral("This update reduces the invoice amount. A refund of ") +
                                         amountText + QStringLiteral(" is due to the customer."),
                                     AppTextStyles::bodyMedium(dark, true), this, Qt::AlignLeft, true));
    col->addWidget(PanelParts::label(QStringLiteral("Select Refund Payment Method:"),
                                     AppTextStyles::bodyMedium(dark).withWeight(700), this));
    // A button group is exclusive by default, and "Cash" starts checked, so one method is chosen
    // from the start.
    auto* group = new QButtonGroup(this);
    QList<QWidget*> chain;
    for (const QString& method :
         {QStringLiteral("Cash"), QStringLiteral("Card"), QStringLiteral("Bank Transfer"), QStringLiteral("Cheque")}) {
      auto* radio = new QRadioButton(method, this);
      AppTextStyles::bodyMedium(dark).applyTo(radio);
      radio->setChecked(method == QLatin1String("Cash"));
      group->addButton(radio);
      col->addWidget(radio);
      chain << radio;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(dark), this);
    auto* confirm = PanelParts::filledButton(QStringLiteral("Confirm"), Tokens::light().brand, this);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    col->addLayout(buttons);
    chain << cancel << confirm;
    PanelParts::setTabChain(chain);
    connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
    connect(confirm, &QPushButton::clicked, this, [this, group] {
      QAbstractButton* chosen = group->checkedButton();
      OverlayHost::pop(this, chosen ? chosen->text() : QStringLiteral("Cash"));
    });
  }
};

}  // namespace

// The base is initialised before m_inputs, so it reads onExit, footer and invoice while `inputs`
// is still whole; only then is the rest moved into the member.
InvoiceStep3Screen::InvoiceStep3Screen(ProviderContainer& container, AppRouter& router, InvoicePreviewInputs inputs,
                                       QWidget* parent)
    : InvoicePreviewBase(container, router, documentKindSpec(DocumentKind::invoice),
                         DocumentPreviewOptions{inputs.onExit, nullptr, inputs.footer, false, {}, {}}, inputs.invoice,
                         parent),
      m_inputs(std::move(inputs)) {
  connect(this, &DocumentPreviewScreen::documentSaved, this, &InvoiceStep3Screen::invoiceSaved);
  // Runs in the constructor body, when m_inputs is filled and virtual calls already reach this
  // class's overrides.
  start(invoiceProvider);
}

InvoiceStep3Screen::~InvoiceStep3Screen() = default;

// The reference points into m_saved or m_record and is good only until that one is replaced, so
// don't hold it across a co_await.
const InvoiceModel& InvoiceStep3Screen::displayedInvoice() const { return m_saved ? *m_saved : m_record; }

bool InvoiceStep3Screen::isRawMongoId(const std::optional<QString>& text) {
  return DocumentPreviewPage::isRawMongoId(text);
}

BillToDetails InvoiceStep3Screen::shownCustomer() const { return getCustomerDetails(displayedInvoice()); }

DocumentView InvoiceStep3Screen::view() const {
  const InvoiceModel& inv = displayedInvoice();
  DocumentView v = DocumentViews::priced(inv);
  v.number = inv.invoiceNumber;
  v.issueDate = inv.issueDate;
  v.createdAt = inv.createdAt;
  v.secondDate = inv.dueDate;
  return v;
}

// Tries the sources from the most exact to the least: the stored payment time, the history, the
// creation time, the current time. An invoice that is neither paid nor part paid has no date
// unless paidAt is set.
std::optional<QDateTime> InvoiceStep3Screen::paidOnDate() const {
  const InvoiceModel& inv = displayedInvoice();
  if (inv.paidAt) return inv.paidAt;
  if (!invoicePreviewPaidLike(inv.paymentStatus.wire())) return std::nullopt;
  if (!inv.id.isEmpty()) {
    // Takes the history as it stands now. If it has no value yet, the creation date fills in, and
    // the listener set by watchHistory() rebuilds the page once the history changes.
    const AsyncValue<QList<InvoiceHistoryModel>>& history = m_container.read(invoiceHistoryProvider(inv.id)).state();
    if (history.hasValue()) {
      // The first match in list order wins, with no sorting by date: a payment of 5 May listed
      // before the creation of 1 May gives 5 May.
      for (const InvoiceHistoryModel& entry : history.value()) {
        if (entry.action == QLatin1String("PAYMENT_RECORDED") || entry.action == QLatin1String("CREATED")) {
          return entry.createdAt;
        }
      }
    }
  }
  return inv.createdAt ? *inv.createdAt : TimeSyncService::instance().nowLocal();
}

// Keeps a subscription only in the case where paidOnDate() would read the history; the two
// conditions must be changed together.
void InvoiceStep3Screen::watchHistory() {
  const InvoiceModel& inv = displayedInvoice();
  const bool needed = !inv.id.isEmpty() && !inv.paidAt && invoicePreviewPaidLike(inv.paymentStatus.wire());
  const QString id = needed ? inv.id : QString();
  // Every rebuild comes through here, so an unchanged id must leave the subscription alone. An
  // empty id stands for "no history needed".
  if (id == m_historyId) return;
  m_historyId = id;
  m_history = Subscription();
  if (!needed) return;
  m_history = m_container.listen(invoiceHistoryProvider(id), [this] {
    // The rebuild waits for the next turn of the event loop, because it calls watchHistory()
    // again, which may replace the very subscription that is notifying. The timer is a child of
    // the page and goes away with it.
    QTimer* later = new QTimer(this);
    later->setSingleShot(true);
    connect(later, &QTimer::timeout, this, [this, later] {
      later->deleteLater();
      rebuild();
    });
    later->start(0);
  });
}

void InvoiceStep3Screen::rebuilding() { watchHistory(); }

QWidget* InvoiceStep3Screen::leadingCard(QWidget* parent) {
  const InvoiceModel& inv = displayedInvoice();
  // Without a linked repair there is no card, which a null pointer tells the base class.
  if (!inv.repairId || inv.repairId->isEmpty()) return nullptr;
  auto* card = new LinkedRepairCard(*inv.repairId, isDark(), parent);
  // The click handler holds the router and a copy of the id instead of the invoice reference,
  // which a save or a new record could replace while the card is still up.
  AppRouter* router = &m_router;
  const QString id = *inv.repairId;
  connect(card, &QAbstractButton::clicked, card, [router, id] {
    runDetached(open(router, QStringLiteral("/repairs/") + id, {}), "InvoiceStep3Screen.repair");
  });
  return card;
}

// Stored amounts are in the business currency, and a foreign-billed invoice is shown in its own.
// With a rate of 300, a stored total of 30000 appears as 100, with 30000 as the base currency
// total.
void InvoiceStep3Screen::addSideCards(QBoxLayout* col, bool narrow) {
  const InvoiceModel& inv = displayedInvoice();
  const QString base = businessCurrency();
  const bool foreign = inv.isForeignBilled();
  // isForeignBilled() has to guarantee a rate and a currency code, as both are dereferenced on its
  // word alone; the rate is also a divisor. Otherwise 1.0 leaves the amounts as they are.
  const double rate = foreign ? *inv.exchangeRate : 1.0;
  QWidget* owner = col->parentWidget();
  if (narrow) {
    col->addWidget(PanelParts::label(QStringLiteral("Payment Information"), AppTextStyles::h3(isDark()), owner));
  } else {
    col->addWidget(new RightPaneSectionTitle(QStringLiteral("Payment Details"), isDark(), owner));
  }
  PaymentDetails p;
  p.isActive = inv.isActive;
  p.paymentStatus = inv.paymentStatus;
  p.returnStatus = inv.returnStatus;
  p.paymentMethod = inv.paymentMethod;
  p.paidOn = paidOnDate();
  p.grandTotal = inv.grandTotal / rate;
  p.paidAmount = inv.paidAmount / rate;
  p.totalRefunded = inv.totalRefunded / rate;
  p.balanceAmount = inv.balanceAmount / rate;
  p.currencySymbol = CurrencyUtils::getSymbol(foreign ? *inv.foreignCurrency : base);
  if (foreign) {
    p.baseCurrency = base;
    p.baseGrandTotal = inv.grandTotal;
    p.baseTotalLabel = QStringLiteral("Base Currency Total (") + base + QStringLiteral(")");
  }
  // The owner widget deletes the card; m_payment only points at the latest one and is set anew
  // each time the side cards are built.
  m_payment = new PaymentDetailsCard(p, isDark(), owner);
  col->addWidget(m_payment);
}

// Used for both adding and updating. The id is not set here, since updateInvoice() takes it as a
// separate argument.
InvoiceValues InvoiceStep3Screen::valuesOf(const InvoiceModel& inv) {
  InvoiceValues v;
  v.customerId = inv.customerId;
  v.issueDate = inv.issueDate;
  v.dueDate = inv.dueDate;
  copyDocumentPricing(inv, v);
  v.notes = inv.notes;
  v.paymentStatus = inv.paymentStatus.wire();
  v.paymentMethod = inv.paymentMethod;
  v.paidAmount = inv.paidAmount;
  v.balanceAmount = inv.balanceAmount;
  v.cashSource = inv.cashSource;
  v.bankAccountId = inv.bankAccountId;
  v.chequeNumber = inv.chequeNumber;
  v.chequeDate = inv.chequeDate;
  v.chequeStatus = inv.chequeStatus;
  v.repairId = inv.repairId;
  v.paidAt = inv.paidAt;
  return v;
}

// A click beside the dialog does not close it, so the user has to answer with a button. The amount
// must already be in the currency of the symbol; nothing is converted.
QCoro::Task<std::optional<QString>> InvoiceStep3Screen::showRefundMethodDialog(QWidget* context, double amount,
                                                                               QString symbol) {
  auto* dialog = new RefundMethodDialog(CurrencyNumExt::toCurrencyDisplay(amount, symbol), PanelParts::isDark(context));
  OverlayOptions options;
  options.title = QStringLiteral("Confirm Refund Method");
  options.barrierDismissible = false;
  const std::optional<QString> method = co_await OverlayHost::showDialog<QString>(context, dialog, options);
  co_return method;
}

// The work runs in a static coroutine holding a QPointer, so it can notice that the page was
// destroyed while it was suspended.
QCoro::Task<> InvoiceStep3Screen::saveDocument() { return saveTask(QPointer<InvoiceStep3Screen>(this)); }

QCoro::Task<> InvoiceStep3Screen::saveTask(QPointer<InvoiceStep3Screen> self) {
  if (!self || self->isSaved() || self->isSaving()) co_return;
  // Set before the first await: a second save request made during the dialog or the network call
  // then stops at the check above.
  self->setSaving(true);
  // A copy, because m_record may be replaced by setInvoice() while the coroutine waits.
  const InvoiceModel input = self->m_record;
  const bool edit = !input.id.isEmpty();
  std::optional<QString> refundMethod;
  // Compares with the payment as loaded, since InvoiceRecordBuilder::build() has already capped
  // the record's own paid amount at the new total. With 100 paid and a new total of 80, the refund
  // is 20; equal amounts ask nothing.
  if (edit && self->m_inputs.editing && self->m_inputs.editing->paidAmount > input.grandTotal) {
    const double refund = self->m_inputs.editing->paidAmount - input.grandTotal;
    refundMethod = co_await showRefundMethodDialog(self, refund, CurrencyUtils::getSymbol(self->businessCurrency()));
    if (!self) co_return;
    // Cancel gives up the whole save, so the saving flag is cleared and nothing is sent.
    if (!refundMethod) {
      self->setSaving(false);
      co_return;
    }
  }
  // Shared ownership keeps the notifier alive through the request, even if the page closes
  // meanwhile.
  const std::shared_ptr<InvoiceNotifier> notifier = self->m_container.readShared(invoiceProvider);
  try {
    InvoiceModel stored;
    if (edit) {
      QCoro::Task<InvoiceModel> request = notifier->updateInvoice(input.id, valuesOf(input), refundMethod);
      stored = co_await std::move(request);
    } else {
      QCoro::Task<InvoiceModel> request = notifier->addInvoice(valuesOf(input));
      stored = co_await std::move(request);
    }
    if (!self) co_return;
    // The notifier can report a failure through its state as well as by an exception, so the state
    // is read after the await and handed to storeEnded(), whose answer decides whether links are
    // written.
    const InvoiceState& s = notifier->state();
    // A new invoice made from an appointment or a booking is written back
    // into it, the appointment first.
    if (self->storeEnded(edit, s.status == InvoiceStatus::error, s.errorMessage.value_or(QString()), stored) && !edit) {
      runDetached(invoiceStep3Links(self->m_container, self->m_inputs.appointmentId.value_or(QString()),
                                    self->m_inputs.bookingId.value_or(QString()), stored.id),
                  "InvoiceStep3.links");
    }
  } catch (const InvoiceReplyUnread&) {
    // The back end took the invoice; only its reply could not be read. The
    // list was reloaded, and the invoice is not sent a second time.
    if (!self) co_return;
    self->documentStored();
    AppToast::showWarning(edit ? QStringLiteral("Invoice updated, but the server's reply could not be read. "
                                                "Reopen it from the invoice list to see it.")
                               : QStringLiteral("Invoice saved, but the server's reply could not be read. "
                                                "Find it at the top of the invoice list."));
  } catch (const std::exception& e) {
    if (self) AppToast::showError(ErrorText::userMessage(e));
  }
  if (!self) co_return;
  // Success, an unread reply and an error all end here while the page exists. The flag is cleared
  // first so that the rebuild draws the final state.
  self->setSaving(false);
  self->rebuild();
}
