/*
 * Shows one invoice and runs the actions on it: recording a payment, starting a return and
 * claiming a warranty. The base page reads the record through the callback given in the
 * constructor, and buildPreview makes the preview page from that record. The longer actions are
 * static coroutines that hold the page by QPointer and test it again after a wait before they
 * touch it, since it may close while a sheet, a dialog or a request is open. After a payment or
 * return went through, the invoice is read again rather than patched here.
 */
#include "features/invoices/presentation/screens/invoice_detail_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/invoices/domain/repositories/invoice_repository.h"
#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/invoices/presentation/screens/invoice_step3_screen.h"
#include "features/invoices/presentation/widgets/invoice_detail_screen/record_payment_dialog.h"

#include "core/config/api_config.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantMap>

namespace {

// An entry of the invoice's actions sheet: icon on a tinted circle, title,
// description and a chevron.
class InvoiceActionCard : public QAbstractButton {
 public:
  // The title doubles as the button's text, which paintEvent reads back through text(). The
  // description has no such place in a button, so it is held in a member and also given to
  // assistive tools.
  InvoiceActionCard(LineIcon icon, const QString& title, const QString& description, bool dark, QWidget* parent)
      : QAbstractButton(parent), m_icon(icon), m_description(description), m_dark(dark) {
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(description);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The card is painted by hand, so it needs a repaint when the pointer enters or leaves; this
    // attribute makes Qt send one.
    setAttribute(Qt::WA_Hover);
    setFixedHeight(72);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return {360, 72}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel, so that a border 1 px wide covers whole pixels and is not blurred
    // over two by antialiasing.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Nothing else marks the focus on a hand-painted button, so the border turns brand-coloured
    // and 2 px wide.
    p.setPen(QPen(hasFocus() ? Tokens::light().brand : PanelParts::neutralBorder(m_dark), hasFocus() ? 2 : 1));
    p.setBrush(underMouse() ? PanelParts::fieldFill(m_dark) : PanelParts::surface(m_dark));
    p.drawRoundedRect(box, 12, 12);
    // Centred in the height: with 72 px the 40 px circle starts at (72 - 40) / 2 = 16.
    const QRectF badge(14, (height() - 40) / 2.0, 40, 40);
    QColor tint = Tokens::light().brand;
    tint.setAlphaF(0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawEllipse(badge);
    LineIcons::paint(p, m_icon, badge.adjusted(10, 10, -10, -10), Tokens::light().brand);
    const double x = badge.right() + 14;
    // At the hinted width of 360 the text starts at 54 + 14 = 68 and gets 360 - 68 - 40 = 252 px.
    // The 40 px left free on the right hold the chevron, which starts 32 px from the edge.
    const double w = width() - x - 40;
    const TextStyle title = AppTextStyles::bodyLarge(m_dark).withWeight(700);
    p.setFont(title.font());
    p.setPen(title.color);
    p.drawText(QRectF(x, 14, w, 22), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(text(), Qt::ElideRight, static_cast<int>(w)));
    const TextStyle muted = AppTextStyles::bodySmall(m_dark, true);
    p.setFont(muted.font());
    p.setPen(muted.color);
    p.drawText(QRectF(x, 38, w, 20), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(m_description, Qt::ElideRight, static_cast<int>(w)));
    LineIcons::paint(p, LineIcon::chevronRight, QRectF(width() - 32, (height() - 18) / 2.0, 18, 18),
                     PanelParts::mutedText(m_dark));
  }

 private:
  LineIcon m_icon;
  QString m_description;
  bool m_dark;
};

// The value the actions sheet closes with; showMoreActionsSheet waits for it and branches on it.
enum class InvoiceAction { returnItems, claimWarranty };

// Offers the actions open to one invoice. A card does not run its action: it closes the sheet with
// the chosen value and leaves the work to the code that opened it.
class InvoiceActionsSheet : public SurfacePanel {
 public:
  InvoiceActionsSheet(const InvoiceModel& invoice, bool dark) : SurfacePanel(PanelParts::surface(dark), 24, true) {
    setObjectName(QStringLiteral("invoiceActionsSheet"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 10, 20, 22);
    col->setSpacing(10);
    auto* handle = new QHBoxLayout;
    handle->addStretch();
    handle->addWidget(new DragHandle(dark, this));
    handle->addStretch();
    col->addLayout(handle);
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(
        new IconBadge(LineIcon::document, Tokens::light().brand, PanelParts::fieldFill(dark), 40, 20, false, this));
    auto* titles = new QVBoxLayout;
    titles->addWidget(PanelParts::label(QStringLiteral("Invoice Actions"), AppTextStyles::h3(dark), this));
    titles->addWidget(PanelParts::label(QStringLiteral("Invoice #") + invoice.invoiceNumber,
                                        AppTextStyles::bodyMedium(dark, true), this));
    head->addLayout(titles, 1);
    col->addLayout(head);
    QList<QWidget*> chain;
    // Captures by reference, which holds because it is called only inside this constructor. The
    // click handler lives longer, so it takes its own copy of the action.
    const auto add = [&](InvoiceAction action, LineIcon icon, const QString& title, const QString& description) {
      auto* card = new InvoiceActionCard(icon, title, description, dark, this);
      connect(card, &QAbstractButton::clicked, this, [this, action] { OverlayHost::pop(this, action); });
      col->addWidget(card);
      chain << card;
      cards << card;
    };
    // A fully returned invoice has nothing left to give back, so its sheet holds the warranty card
    // alone.
    if (invoice.returnStatus != QLatin1String("fully_returned")) {
      add(InvoiceAction::returnItems, LineIcon::refresh, QStringLiteral("Return Items & Refund"),
          QStringLiteral("Manage returns and process partial or full refunds"));
    }
    add(InvoiceAction::claimWarranty, LineIcon::wrench, QStringLiteral("Claim Warranty"),
        QStringLiteral("Register or claim product warranty under this customer"));
    PanelParts::setTabChain(chain);
  }
  // The cards in the order shown. They are children of the sheet, so this list does not own them.
  QList<QAbstractButton*> cards;
};

}  // namespace

InvoiceDetailScreen::InvoiceDetailScreen(ProviderContainer& container, AppRouter& router, QString invoiceId,
                                         std::optional<InvoiceModel> invoice, QWidget* parent)
    : InvoiceDetailBase(
          container, router, documentKindSpec(DocumentKind::invoice), std::move(invoiceId), std::move(invoice),
          [](ProviderContainer& c, QString id) {
            // Works with the container it is given and captures nothing, so the callback holds no
            // pointer to the page.
            return c.read(invoiceRepositoryProvider).getInvoiceDetail(std::move(id));
          },
          std::nullopt, {QStringLiteral("invoices_update")}, parent) {
  // Called from this body, when the overrides of this class are in place; a virtual call made in
  // the base's constructor would not reach them.
  start(invoiceProvider);
}

InvoiceDetailScreen::~InvoiceDetailScreen() = default;

QString InvoiceDetailScreen::currencySymbol() const {
  const BusinessState& state = m_container.read(businessProvider).state();
  // "LKR" stands in both when no business is loaded and when its currency is empty.
  return CurrencyUtils::getSymbol(state.business && !state.business->currency.isEmpty() ? state.business->currency
                                                                                        : QStringLiteral("LKR"));
}

// Goes through the lines and then through the serial entries of each line. Repeats are kept, and
// an invoice without serial numbers gives an empty list.
QStringList InvoiceDetailScreen::serialNumbersOf(const InvoiceModel& invoice) {
  QStringList out;
  for (const DocumentItemModel& line : invoice.items) {
    for (const GrnSerialEntry& unit : line.serialNumbers) out += unit.serials;
  }
  return out;
}

QCoro::Task<std::optional<QString>> InvoiceDetailScreen::activateDocument() {
  return restoreThrough(m_container.readShared(invoiceProvider), &InvoiceNotifier::activateInvoice, documentId());
}

void InvoiceDetailScreen::addKindActions(QList<Action>& actions) {
  // The action may fire after the page has gone. The QPointer then reads as null, and the
  // coroutine ends at its first test.
  QPointer<InvoiceDetailScreen> self(this);
  actions.append({QStringLiteral("More Actions"), LineIcon::ellipsisVertical, PanelParts::strongText(isDark()),
                  [self] { runDetached(showMoreActionsSheet(self), "InvoiceDetailScreen.more"); }});
}

// Opens the return page with the record held here and waits for its result. Only a bool of true
// counts as a finished return; coming back in another way reloads nothing.
QCoro::Task<> InvoiceDetailScreen::openReturn(QPointer<InvoiceDetailScreen> self) {
  if (!self || !self->m_record) co_return;
  AppRouter* router = &self->m_router;
  const std::any result = co_await router->push(
      QStringLiteral("/invoices/") + ApiConfig::segment(self->documentId()) + QStringLiteral("/return"),
      *self->m_record);
  if (!self) co_return;
  // The pointer form of any_cast gives null for an empty result or one of another type, where the
  // value form would throw.
  const bool* returned = std::any_cast<bool>(&result);
  if (!returned || !*returned) co_return;
  // A return changes the invoice both on this page and in the list, so both are read again. The
  // list is read detached, as nothing here waits for it.
  self->fetchDetails();
  runDetached(self->m_container.read(invoiceProvider).fetchInvoices(), "InvoiceDetailScreen.reloadList");
}

// Makes a new preview page for the current record, with the payment button as its footer where one
// is due. m_record must be set by then, as it is dereferenced without a test.
DocumentPreviewScreen* InvoiceDetailScreen::buildPreview() {
  QPointer<InvoiceDetailScreen> self(this);
  InvoicePreviewInputs in;
  in.invoice = *m_record;
  // Cleared first, so that recordPaymentButton() gives null when the new preview has no button,
  // and not the one of an earlier preview.
  m_recordPayment = nullptr;
  // Only the paid status is shut out, in any case of letters, so a partly paid invoice still gets
  // the button.
  if (m_record->isActive && m_record->paymentStatus.valueIgnoringCase() != InvoicePaymentStatus::paid &&
      may("invoices_update")) {
    AppButtonOptions pay;
    pay.label = QStringLiteral("Record Payment");
    pay.icon = LineIcon::creditCard;
    pay.fullWidth = true;
    pay.onPressed = [self] { runDetached(showRecordPaymentDialog(self), "InvoiceDetailScreen.pay"); };
    m_recordPayment = new AppButton(pay);
    m_recordPayment->setObjectName(QStringLiteral("recordPaymentButton"));
    in.footer = m_recordPayment;
  }
  m_preview = new InvoiceStep3Screen(m_container, m_router, std::move(in), states());
  return m_preview;
}

QCoro::Task<> InvoiceDetailScreen::showMoreActionsSheet(QPointer<InvoiceDetailScreen> self) {
  if (!self || !self->m_record) co_return;
  // Copied before the wait, since the record may be replaced while the sheet is open. The warranty
  // claim below is then about the invoice the sheet was opened for.
  const InvoiceModel invoice = *self->m_record;
  const QStringList serials = serialNumbersOf(invoice);
  OverlayOptions options;
  options.title = QStringLiteral("Invoice Actions");
  const std::optional<InvoiceAction> chosen = co_await OverlayHost::showBottomSheet<InvoiceAction>(
      self, new InvoiceActionsSheet(invoice, self->isDark()), options);
  if (!self || !chosen) co_return;
  if (*chosen == InvoiceAction::returnItems) {
    co_await openReturn(self);
    co_return;
  }
  // All three keys are put in whether or not there is a value: a missing customer or serial number
  // goes in as an invalid QVariant. Of several serial numbers only the first is handed on, so A,
  // B, C gives A.
  QVariantMap claim;
  claim.insert(QStringLiteral("customer"), invoice.customer ? QVariant::fromValue(*invoice.customer) : QVariant());
  claim.insert(QStringLiteral("invoice"), QVariant::fromValue(invoice));
  claim.insert(QStringLiteral("serialNumber"), serials.isEmpty() ? QVariant() : QVariant(serials.first()));
  co_await open(QPointer<DocumentDetailScreen>(self.data()), QStringLiteral("/warranties/create"), claim, false);
}

QCoro::Task<> InvoiceDetailScreen::showRecordPaymentDialog(QPointer<InvoiceDetailScreen> self) {
  // A page that is still loading is turned away, so no payment is entered against figures about to
  // be replaced.
  if (!self || !self->m_record || self->isLoading()) co_return;
  const InvoiceModel invoice = *self->m_record;
  const QString symbol = self->currencySymbol();
  // The leading :: picks the free function that opens the dialog. Without it the name would be
  // found in the class first and mean this very method.
  QCoro::Task<std::optional<InvoicePayment>> dialog =
      ::showRecordPaymentDialog(self, self->m_container, invoice, symbol);
  const std::optional<InvoicePayment> payment = co_await std::move(dialog);
  if (!self || !payment) co_return;
  // Held as a shared pointer, so the notifier outlives the request even if the page and its hold
  // on the container go away meanwhile.
  const std::shared_ptr<InvoiceNotifier> notifier = self->m_container.readShared(invoiceProvider);
  QCoro::Task<InvoicePaymentResult> request = notifier->payInvoice(invoice.id, *payment);
  const InvoicePaymentResult result = co_await std::move(request);
  // The payment has been sent by now; with the page gone, only the message and the reload are left
  // out.
  if (!self) co_return;
  const QString amount = symbol + CurrencyNumExt::toCurrencyFormat(payment->amount);
  switch (result) {
    case InvoicePaymentResult::recorded:
      AppToast::showSuccess(QStringLiteral("Payment of ") + amount + QStringLiteral(" recorded successfully!"));
      self->fetchDetails();
      break;
    case InvoicePaymentResult::recordedUnread:
      // Taken by the back end: reloaded, never offered to be paid again.
      AppToast::showWarning(QStringLiteral("Payment of ") + amount +
                            QStringLiteral(" recorded, but the server's reply could not be read. The invoice was "
                                           "reloaded."));
      self->fetchDetails();
      break;
    case InvoicePaymentResult::failed: {
      // The result value carries no text, so the reason is read from the notifier's state, with a
      // general message when that is missing or empty. Nothing is reloaded, as no payment was
      // recorded.
      const QString message = notifier->state().errorMessage.value_or(QString());
      AppToast::showError(message.isEmpty() ? QStringLiteral("Payment failed") : message);
      break;
    }
  }
}
