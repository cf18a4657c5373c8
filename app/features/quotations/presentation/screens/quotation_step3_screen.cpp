#include "features/quotations/presentation/screens/quotation_step3_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/customers/presentation/providers/customer_provider.h"
#include "features/quotations/domain/repositories/quotation_repository.h"
#include "features/quotations/presentation/providers/quotation_provider.h"
#include "features/quotations/presentation/utils/quotation_share_helper.h"

#include "core/config/api_config.h"
#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/document_header_card.h"
#include "shared/widgets/document_preview_page.h"
#include "shared/widgets/notes_card.h"
#include "shared/widgets/preview_line_items_list.h"
#include "shared/widgets/right_pane_section_title.h"
#include "shared/widgets/totals_summary_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Shows the widget when the scope ends.
struct ShowWhenBuilt {
  QWidget* widget;
  ~ShowWhenBuilt() { widget->show(); }
};

QuotationValues valuesOf(const QuotationModel& q) {
  QuotationValues v;
  v.customerId = q.customerId;
  v.issueDate = q.issueDate;
  v.expiryDate = q.expiryDate;
  v.items = q.items;
  v.taxRate = q.taxRate;
  v.discount = q.discount;
  v.discountType = q.discountType;
  v.discountPercentage = q.discountPercentage;
  v.serviceCharge = q.serviceCharge;
  v.applyServiceCharge = q.applyServiceCharge;
  v.notes = q.notes;
  v.terms = q.terms;
  v.repairId = q.repairId;
  v.foreignCurrency = q.foreignCurrency;
  v.exchangeRate = q.exchangeRate;
  v.foreignGrandTotal = q.foreignGrandTotal;
  return v;
}

}  // namespace

QuotationStep3Screen::QuotationStep3Screen(ProviderContainer& container, AppRouter& router,
                                           QuotationPreviewInputs inputs, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_inputs(std::move(inputs)),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())) {
  setObjectName(QStringLiteral("quotationStep3Screen"));
  m_saved = !isEditor();
  if (!m_inputs.quotation.id.isEmpty()) m_savedQuotation = m_inputs.quotation;
  m_statusPanel = m_inputs.statusPanel;
  if (m_statusPanel) m_statusPanel->setParent(this);
  QPointer<QuotationStep3Screen> self(this);
  m_share = std::make_unique<QuotationShareHelper>(
      container, m_inputs.quotation, [self] { return self && self->m_saved; },
      [self]() -> std::optional<QuotationModel> { return self ? self->m_savedQuotation : std::nullopt; },
      [self](const QuotationModel& q) { return self ? self->getCustomerDetails(q) : BillToDetails{}; }, m_loadingDialog,
      this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_business = container.listen(businessProvider, [this] { rebuild(); });
  // The list holder the save goes through lives while the page shows.
  m_list = container.listen(quotationProvider, [] {});
  m_wide = wideNow();
  rebuild();
}

QuotationStep3Screen::~QuotationStep3Screen() { m_loadingDialog.dismiss(); }

void QuotationStep3Screen::setQuotation(const QuotationModel& quotation) {
  m_inputs.quotation = quotation;
  if (!m_saved) m_savedQuotation = quotation.id.isEmpty() ? std::nullopt : std::optional<QuotationModel>(quotation);
  rebuild();
}

void QuotationStep3Screen::setDocumentActionsEnabled(bool enabled) {
  m_documentActionsEnabled = enabled;
  refreshButtons();
}

BillToDetails QuotationStep3Screen::getCustomerDetails(const QuotationModel& q) const {
  const auto of = [](const CustomerModel& c) {
    return BillToDetails{c.customerName, c.email, c.phone, c.whatsAppNumber, c.address};
  };
  if (q.customer) return of(*q.customer);
  // A saved copy that came back without the customer object.
  const QuotationModel& input = m_inputs.quotation;
  if (input.customer && input.customerId == q.customerId) return of(*input.customer);
  if (q.customerId && !q.customerId->isEmpty()) {
    for (const CustomerModel& c : m_container.read(customerProvider).state().customers) {
      if (c.id == *q.customerId) return of(c);
    }
  }
  BillToDetails d;
  d.customerName = !q.customerId || DocumentPreviewPage::isRawMongoId(q.customerId) ? QStringLiteral("Valued Client")
                                                                                    : *q.customerId;
  return d;
}

QString QuotationStep3Screen::businessCurrency() const {
  const BusinessState& state = m_container.read(businessProvider).state();
  return state.business && !state.business->currency.isEmpty() ? state.business->currency : QStringLiteral("LKR");
}

bool QuotationStep3Screen::wideNow() const {
  return ResponsiveExtensions::isTabletLandscape(this) || ResponsiveExtensions::isDesktop(this);
}

void QuotationStep3Screen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (wideNow() != m_wide) {
    m_wide = wideNow();
    rebuild();
  }
}

QCoro::Task<> QuotationStep3Screen::open(AppRouter* router, QString location, std::any extra) {
  co_await router->push(std::move(location), std::move(extra));
}

QWidget* QuotationStep3Screen::buildDocumentCards(QWidget* parent, bool withTexts) {
  const QuotationModel& q = m_inputs.quotation;
  const DocumentPreviewPage::DisplayCurrency currency =
      DocumentPreviewPage::displayCurrency(q.foreignCurrency, q.exchangeRate, businessCurrency());
  const QList<DocumentItemModel> lines = DocumentPreviewPage::displayLines(q.items, currency);
  auto* sheet = new QWidget(parent);
  auto* col = new QVBoxLayout(sheet);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);

  AppRouter* router = &m_router;
  std::function<void()> onCustomer;
  if (q.customerId && !q.customerId->isEmpty()) {
    const std::optional<CustomerModel> record = q.customer;
    onCustomer = [router, id = *q.customerId, record] {
      runDetached(
          open(router, QStringLiteral("/customers/") + ApiConfig::segment(id), record ? std::any(*record) : std::any()),
          "QuotationStep3Screen.customer");
    };
  }
  m_billTo = new BillToCard(QStringLiteral("Quotation To"), getCustomerDetails(q), onCustomer, m_wide, m_dark, sheet);
  col->addWidget(m_billTo);
  m_lines = new PreviewLineItemsList(
      QStringLiteral("Line Items"), lines, currency.symbol,
      [router](const QString& productId) {
        runDetached(open(router, QStringLiteral("/products/") + ApiConfig::segment(productId), {}),
                    "QuotationStep3Screen.product");
      },
      m_wide, m_dark, sheet);
  col->addWidget(m_lines);
  DocumentPreviewPage::StoredTotals stored;
  stored.subtotal = q.subtotal;
  stored.taxRate = q.taxRate;
  stored.taxAmount = q.taxAmount;
  stored.discount = q.discount;
  stored.discountType = q.discountType;
  stored.discountPercentage = q.discountPercentage;
  stored.serviceCharge = q.serviceCharge;
  stored.grandTotal = q.grandTotal;
  m_totals = new TotalsSummaryCard(DocumentPreviewPage::totalsSummary(lines, stored, currency), m_wide, m_dark, sheet);
  col->addWidget(m_totals);
  if (withTexts) addTextCards(sheet, col);
  return sheet;
}

void QuotationStep3Screen::addTextCards(QWidget* parent, QBoxLayout* col) {
  const QuotationModel& q = m_inputs.quotation;
  m_notes = nullptr;
  m_terms = nullptr;
  if (q.notes && !q.notes->isEmpty()) {
    m_notes = new NotesCard(QStringLiteral("Notes"), *q.notes, m_dark, LineIcon::document, parent);
    m_notes->setObjectName(QStringLiteral("quotationNotesCard"));
    col->addWidget(m_notes);
  }
  if (q.terms && !q.terms->isEmpty()) {
    m_terms = new NotesCard(QStringLiteral("Terms & Conditions"), *q.terms, m_dark, LineIcon::wrench, parent);
    m_terms->setObjectName(QStringLiteral("quotationTermsCard"));
    col->addWidget(m_terms);
  }
}

QWidget* QuotationStep3Screen::buildHeaderCard(QWidget* parent) {
  const QuotationModel& q = m_inputs.quotation;
  m_header = new DocumentHeaderCard(DocumentHeaderCard::issued(q.issueDate, std::nullopt, q.issueDate),
                                    DocumentHeaderCard::dateColumn(QStringLiteral("EXPIRES"), q.expiryDate, QString()),
                                    m_dark, parent);
  return m_header;
}

QWidget* QuotationStep3Screen::buildActions(QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("quotationActions"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  m_saveButton = nullptr;
  m_doneButton = nullptr;
  m_deleteButton = nullptr;
  m_convertButton = nullptr;
  if (isEditor()) {
    AppButtonOptions s;
    s.fullWidth = true;
    s.label = QStringLiteral("Save Quotation");
    m_saveButton = new AppButton(s, box);
    m_saveButton->setObjectName(QStringLiteral("saveQuotationButton"));
    col->addWidget(m_saveButton);
    AppButtonOptions d;
    d.fullWidth = true;
    d.variant = AppButtonVariant::secondary;
    d.label = QStringLiteral("Done & Exit");
    d.icon = LineIcon::check;
    std::function<void()> done = m_inputs.onDone;
    d.onPressed = [done] { done(); };
    m_doneButton = new AppButton(d, box);
    m_doneButton->setObjectName(QStringLiteral("doneExitButton"));
    col->addWidget(m_doneButton);
  }
  AppButtonOptions e;
  e.fullWidth = true;
  e.variant = AppButtonVariant::outline;
  e.label = QStringLiteral("Export & Share");
  e.icon = LineIcon::share;
  e.onPressed = [this] {
    if (!m_saved) {
      AppToast::showWarning(QStringLiteral("Please save this quotation first to unlock Export & Share actions!"));
      return;
    }
    m_share->showActionsBottomSheet();
  };
  m_exportButton = new AppButton(e, box);
  m_exportButton->setObjectName(QStringLiteral("exportShareButton"));
  col->addWidget(m_exportButton);
  if (m_inputs.showDocumentActions && m_inputs.quotation.isActive) {
    col->addWidget(PanelParts::divider(m_dark, box));
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    AppButtonOptions del;
    del.fullWidth = true;
    del.variant = AppButtonVariant::danger;
    del.label = QStringLiteral("Delete Draft");
    del.icon = LineIcon::trash;
    m_deleteButton = new AppButton(del, box);
    m_deleteButton->setObjectName(QStringLiteral("deleteDraftButton"));
    row->addWidget(m_deleteButton, 1);
    AppButtonOptions conv;
    conv.fullWidth = true;
    conv.label = QStringLiteral("Convert to Invoice");
    conv.icon = LineIcon::swapArrows;
    m_convertButton = new AppButton(conv, box);
    m_convertButton->setObjectName(QStringLiteral("convertToInvoiceButton"));
    row->addWidget(m_convertButton, 2);
    col->addLayout(row);
  }
  refreshButtons();
  return box;
}

void QuotationStep3Screen::refreshButtons() {
  const bool edit = !m_inputs.quotation.id.isEmpty();
  DocumentPreviewPage::applySaveState(m_saveButton, m_saving, m_saved, edit,
                                      {QStringLiteral("Save Quotation"), QStringLiteral("Update Quotation"),
                                       QStringLiteral("Quotation Saved"), QStringLiteral("Quotation Updated")},
                                      [this] { save(); });
  if (m_doneButton) m_doneButton->setVisible(m_saved);
  DocumentPreviewPage::applyExportLock(m_exportButton, m_saved, QStringLiteral("Save the quotation first"));
  // While a conversion or deletion runs both stay off: one press, one change.
  const auto action = [this](const std::function<void()>& run) {
    return m_documentActionsEnabled && run ? run : std::function<void()>();
  };
  if (m_deleteButton) m_deleteButton->setOnPressed(action(m_inputs.onDelete));
  if (m_convertButton) m_convertButton->setOnPressed(action(m_inputs.onConvertToInvoice));
}

void QuotationStep3Screen::rebuild() {
  if (m_statusPanel) {
    m_statusPanel->hide();
    m_statusPanel->setParent(this);
  }
  if (m_body) {
    m_body->hide();
    m_body->deleteLater();
  }
  m_body = new QWidget(this);
  m_body->setObjectName(QStringLiteral("quotationPreviewBody"));
  layout()->addWidget(m_body);
  // Shown once built, so every part is on screen when the rebuild returns.
  const ShowWhenBuilt shown{m_body};
  const QuotationModel& q = m_inputs.quotation;
  const auto placeStatus = [&](QWidget* parent, QBoxLayout* col) {
    if (!m_statusPanel) return;
    if (m_wide) col->addWidget(new RightPaneSectionTitle(QStringLiteral("Status"), m_dark, parent));
    m_statusPanel->setParent(parent);
    col->addWidget(m_statusPanel);
    m_statusPanel->show();
  };

  if (m_wide) {
    std::optional<DocumentPreviewPage::SheetBusiness> header;
    if (const std::optional<BusinessModel>& b = m_container.read(businessProvider).state().business) {
      header = DocumentPreviewPage::SheetBusiness{b->businessName, b->email, b->phone, b->address, b->city};
    }
    const DocumentPreviewPage::Sheet paper = DocumentPreviewPage::documentSheet(
        header, QStringLiteral("QUOTATION"), q.quotationNumber, buildDocumentCards(nullptr, true), m_dark, nullptr);
    m_headerNumber = paper.number;
    m_headerNumber->setObjectName(QStringLiteral("quotationHeaderNumber"));

    auto* right = new QWidget;
    auto* rightCol = new QVBoxLayout(right);
    rightCol->setContentsMargins(0, 0, 0, 0);
    rightCol->setSpacing(10);
    placeStatus(right, rightCol);
    rightCol->addWidget(new RightPaneSectionTitle(QStringLiteral("Document Info"), m_dark, right));
    rightCol->addWidget(buildHeaderCard(right));
    rightCol->addWidget(new RightPaneSectionTitle(QStringLiteral("Actions"), m_dark, right));
    rightCol->addWidget(buildActions(right));
    DocumentPreviewPage::wideBody(m_body, paper.frame, right);
  } else {
    m_headerNumber = nullptr;
    auto* column = new QWidget;
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(16, 12, 16, 24);
    col->setSpacing(14);
    placeStatus(column, col);
    col->addWidget(buildDocumentCards(column, false));
    col->addWidget(buildHeaderCard(column));
    addTextCards(column, col);
    col->addWidget(buildActions(column));
    col->addStretch();
    DocumentPreviewPage::narrowBody(m_body, column);
  }
}

void QuotationStep3Screen::save() {
  if (m_saved || m_saving) return;
  runDetached(saveTask(QPointer<QuotationStep3Screen>(this)), "QuotationStep3Screen.save");
}

QCoro::Task<> QuotationStep3Screen::saveTask(QPointer<QuotationStep3Screen> self) {
  if (!self || self->m_saved) co_return;
  const QuotationModel input = self->m_inputs.quotation;
  // The form refuses to go on without a client; a draft without one never
  // reaches the back end.
  if (!input.customerId || input.customerId->isEmpty()) {
    AppToast::showError(QStringLiteral("Please select a client before saving the quotation."));
    co_return;
  }
  self->m_saving = true;
  self->refreshButtons();
  const bool edit = !input.id.isEmpty();
  const std::optional<QString> appointmentId = self->m_inputs.appointmentId;
  const std::optional<QString> bookingId = self->m_inputs.bookingId;
  const std::shared_ptr<QuotationNotifier> notifier = self->m_container.readShared(quotationProvider);
  try {
    std::optional<QuotationModel> stored;
    if (edit) {
      QCoro::Task<std::optional<QuotationModel>> request =
          notifier->editQuotation(input.id, QuotationRepository::editBody(input));
      stored = co_await std::move(request);
    } else {
      QCoro::Task<std::optional<QuotationModel>> request = notifier->addQuotation(valuesOf(input));
      stored = co_await std::move(request);
    }
    if (!self) co_return;
    if (notifier->state().status == QuotationStatus::error || !stored) {
      const QString message = notifier->state().errorMessage.value_or(QString());
      AppToast::showError(message.isEmpty() ? QStringLiteral("Failed to save") : message);
    } else {
      self->m_saved = true;
      self->m_savedQuotation = stored;
      emit self->quotationSaved();
      // The appointment and booking a new quotation was made from would be
      // linked here; neither kind of record is kept by this client yet.
      Q_UNUSED(appointmentId);
      Q_UNUSED(bookingId);
      AppToast::showSuccess(edit ? QStringLiteral("Quotation updated successfully!")
                                 : QStringLiteral("Quotation saved successfully!"));
    }
  } catch (const std::exception& e) {
    if (self) AppToast::showError(ErrorText::userMessage(e));
  }
  if (!self) co_return;
  self->m_saving = false;
  self->rebuild();
}
