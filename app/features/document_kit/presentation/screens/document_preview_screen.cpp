/*
 * Shows a document as a preview with its cards, status panel and action buttons, and starts
 * saving, exporting, deleting and converting it. finishBuild() makes the first body; after that
 * rebuild() replaces the whole body when the business changes or the width crosses between the
 * wide and the narrow form. Changes of the saved, saving and actions-enabled flags do not need a
 * new body, as refreshButtons() applies them to the buttons in place. The status panel and the
 * footer come from the caller and outlive the bodies, moving from one to the next.
 */
#include "features/document_kit/presentation/screens/document_preview_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/customers/presentation/providers/customer_provider.h"

#include "core/config/api_config.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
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
struct PreviewShowWhenBuilt {
  // Being a destructor, this also runs on an early return. The pointer is the body of the rebuild
  // in progress and must stay alive until that scope ends.
  QWidget* widget;
  ~PreviewShowWhenBuilt() { widget->show(); }
};

}  // namespace

// Makes an empty layout and takes over the caller's widgets, but builds no body. That waits for
// finishBuild(), because rebuild() asks view() for the document and the derived screen has to be
// ready to answer.
DocumentPreviewScreen::DocumentPreviewScreen(ProviderContainer& container, AppRouter& router,
                                             const DocumentKindSpec& spec, DocumentPreviewOptions options, bool saved,
                                             QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_spec(spec),
      m_options(std::move(options)),
      m_saved(saved),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())) {
  setObjectName(spec.objectName("Step3Screen"));
  // The panel and the footer become children of the screen, which owns them whenever they are not
  // placed in a body.
  m_statusPanel = m_options.statusPanel;
  if (m_statusPanel) m_statusPanel->setParent(this);
  m_footer = m_options.footer;
  if (m_footer) m_footer->setParent(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

// The dialog is dismissed with the screen, so it cannot stay open after the page is gone.
DocumentPreviewScreen::~DocumentPreviewScreen() { m_loadingDialog.dismiss(); }

void DocumentPreviewScreen::finishBuild() {
  m_business = m_container.listen(businessProvider, [this] { rebuild(); });
  // m_wide must be set before rebuild(): the cards and the layout read the stored flag and do not
  // measure again.
  m_wide = wideNow();
  rebuild();
}

// Meant to be turned off around a conversion or deletion and on again after it; refreshButtons()
// takes the handlers away and puts them back.
void DocumentPreviewScreen::setDocumentActionsEnabled(bool enabled) {
  m_documentActionsEnabled = enabled;
  refreshButtons();
}

// Finds the bill-to details from the best source at hand: the document's own customer record, the
// customer given as input, the loaded customer list, and last a bare name.
BillToDetails DocumentPreviewScreen::customerDetails(const std::optional<CustomerModel>& customer,
                                                     const std::optional<QString>& customerId,
                                                     const std::optional<CustomerModel>& inputCustomer,
                                                     const std::optional<QString>& inputCustomerId) const {
  const auto of = [](const CustomerModel& c) {
    return BillToDetails{c.customerName, c.email, c.phone, c.whatsAppNumber, c.address};
  };
  if (customer) return of(*customer);
  // The ids must match, or a document moved to another customer would show the old one's details.
  // Two absent ids also compare equal, so a customer given without an id is used for a document
  // without one.
  if (inputCustomer && inputCustomerId == customerId) return of(*inputCustomer);
  if (customerId && !customerId->isEmpty()) {
    for (const CustomerModel& c : m_container.read(customerProvider).state().customers) {
      if (c.id == *customerId) return of(c);
    }
  }
  BillToDetails d;
  // With no record found, the id itself serves as the name unless it is missing or a raw database
  // id. An id of "Walk-in" is shown as "Walk-in", while a raw id becomes "Valued Client".
  d.customerName =
      !customerId || DocumentPreviewPage::isRawMongoId(customerId) ? QStringLiteral("Valued Client") : *customerId;
  return d;
}

QString DocumentPreviewScreen::businessCurrency() const {
  const BusinessState& state = m_container.read(businessProvider).state();
  // This is the currency code, not a symbol. LKR stands in both while no business is loaded and
  // when its currency is empty.
  return state.business && !state.business->currency.isEmpty() ? state.business->currency : QStringLiteral("LKR");
}

bool DocumentPreviewScreen::wideNow() const {
  return ResponsiveExtensions::isTabletLandscape(this) || ResponsiveExtensions::isDesktop(this);
}

void DocumentPreviewScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Resizing within one form keeps the body; a rebuild on each resize event would throw away all
  // the cards again and again. Before the first build there is no body, and finishBuild() works
  // out the form itself.
  if (m_body && wideNow() != m_wide) {
    m_wide = wideNow();
    rebuild();
  }
}

// Takes the router as a pointer and the rest by value, so the arguments live in the coroutine's
// frame. The push can then go on after the card that started it has been deleted by a rebuild.
QCoro::Task<> DocumentPreviewScreen::open(AppRouter* router, QString location, std::any extra) {
  co_await router->push(std::move(location), std::move(extra));
}

// Builds the customer, line item and totals cards, in that order. `withTexts` adds the notes and
// terms to the same sheet; the narrow form passes false and places them further down itself.
QWidget* DocumentPreviewScreen::buildDocumentCards(const DocumentView& doc, QWidget* parent, bool withTexts) {
  // The currency is worked out once and used for the lines, their symbol and the totals, so that
  // the three agree.
  const DocumentPreviewPage::DisplayCurrency currency =
      DocumentPreviewPage::displayCurrency(doc.foreignCurrency, doc.exchangeRate, businessCurrency());
  const QList<DocumentItemModel> lines = DocumentPreviewPage::displayLines(doc.items, currency);
  auto* sheet = new QWidget(parent);
  auto* col = new QVBoxLayout(sheet);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);

  AppRouter* router = &m_router;
  // Stays empty when the document has no customer id, which leaves the card without a page to
  // open.
  std::function<void()> onCustomer;
  if (doc.customerId && !doc.customerId->isEmpty()) {
    // Copied for the click handler, since `doc` belongs to the rebuild and is gone by the time of
    // a press. With a record the customer page receives it as the extra; otherwise the extra is
    // empty.
    const std::optional<CustomerModel> record = doc.customer;
    // The id is one encoded segment: an id never opens another route.
    onCustomer = [router, id = *doc.customerId, record] {
      runDetached(
          open(router, QStringLiteral("/customers/") + ApiConfig::segment(id), record ? std::any(*record) : std::any()),
          "DocumentPreviewScreen.customer");
    };
  }
  m_billTo =
      new BillToCard(QString::fromLatin1(m_spec.customerCardTitle), shownCustomer(), onCustomer, m_wide, m_dark, sheet);
  col->addWidget(m_billTo);
  m_lines = new PreviewLineItemsList(
      QStringLiteral("Line Items"), lines, currency.symbol,
      [router](const QString& productId) {
        runDetached(open(router, QStringLiteral("/products/") + ApiConfig::segment(productId), {}),
                    "DocumentPreviewScreen.product");
      },
      m_wide, m_dark, sheet);
  col->addWidget(m_lines);
  // The stored figures go to totalsSummary() unconverted, together with the converted lines and
  // the currency.
  DocumentPreviewPage::StoredTotals stored;
  stored.subtotal = doc.subtotal;
  stored.taxRate = doc.taxRate;
  stored.taxAmount = doc.taxAmount;
  stored.discount = doc.discount;
  stored.discountType = doc.discountType;
  stored.discountPercentage = doc.discountPercentage;
  stored.serviceCharge = doc.serviceCharge;
  stored.grandTotal = doc.grandTotal;
  m_totals = new TotalsSummaryCard(DocumentPreviewPage::totalsSummary(lines, stored, currency), m_wide, m_dark, sheet);
  col->addWidget(m_totals);
  if (withTexts) addTextCards(doc, sheet, col);
  return sheet;
}

void DocumentPreviewScreen::addTextCards(const DocumentView& doc, QWidget* parent, QBoxLayout* col) {
  // Cleared first because the old cards go away with the old body. If the notes or terms have
  // become empty, no new card is made and the pointer would be left on a deleted widget.
  m_notes = nullptr;
  m_terms = nullptr;
  if (doc.notes && !doc.notes->isEmpty()) {
    m_notes = new NotesCard(QStringLiteral("Notes"), *doc.notes, m_dark, LineIcon::document, parent);
    // Named for the kind, the card's frame (styled on its own name) is left off.
    if (!m_spec.form.framedTextCards) m_notes->setObjectName(m_spec.objectName("NotesCard"));
    col->addWidget(m_notes);
  }
  // Terms need both a kind whose form has them and a text that is not empty; the notes need just
  // the text.
  if (m_spec.form.terms && doc.terms && !doc.terms->isEmpty()) {
    m_terms = new NotesCard(QStringLiteral("Terms & Conditions"), *doc.terms, m_dark, LineIcon::wrench, parent);
    if (!m_spec.form.framedTextCards) m_terms->setObjectName(m_spec.objectName("TermsCard"));
    col->addWidget(m_terms);
  }
}

// Creates the buttons that suit the document's present state. Save, delete and convert get no
// handler here; refreshButtons() at the end attaches them according to the flags.
QWidget* DocumentPreviewScreen::buildActions(const DocumentView& doc, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(m_spec.objectName("Actions"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  // Not all of these are made each time, so they are cleared first. refreshButtons() tests the
  // pointers and must not find a button from the previous body.
  m_saveButton = nullptr;
  m_doneButton = nullptr;
  m_deleteButton = nullptr;
  m_convertButton = nullptr;
  if (isEditor()) {
    AppButtonOptions s;
    s.fullWidth = true;
    s.label = m_spec.words("Save ");
    m_saveButton = new AppButton(s, box);
    m_saveButton->setObjectName(QStringLiteral("save") + QString::fromLatin1(m_spec.singular) +
                                QStringLiteral("Button"));
    col->addWidget(m_saveButton);
    AppButtonOptions d;
    d.fullWidth = true;
    d.variant = AppButtonVariant::secondary;
    d.label = QStringLiteral("Done & Exit");
    d.icon = LineIcon::check;
    // An editor must be given onDone: the handler calls it without a test, and calling an empty
    // std::function throws.
    std::function<void()> done = m_options.onDone;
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
  // m_saved is read at the press, not when the button is built, so a save made in between counts
  // without a new button.
  e.onPressed = [this] {
    if (!m_saved) {
      AppToast::showWarning(QStringLiteral("Please save this ") + m_spec.lower() +
                            QStringLiteral(" first to unlock Export & Share actions!"));
      return;
    }
    showShareActions();
  };
  m_exportButton = new AppButton(e, box);
  m_exportButton->setObjectName(QStringLiteral("exportShareButton"));
  col->addWidget(m_exportButton);
  if (m_footer) {
    // rebuild() has hidden the footer and parked it on the screen, so it needs both a new parent
    // and an explicit show().
    m_footer->setParent(box);
    col->addWidget(m_footer);
    m_footer->show();
  }
  // Delete and convert need the caller's consent and an active document. Convert also needs a kind
  // that follows this one.
  if (m_options.showDocumentActions && doc.isActive) {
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
    if (!m_spec.follows.empty()) {
      AppButtonOptions conv;
      conv.fullWidth = true;
      // Only the first following kind is offered. If its singular is "Invoice", the button is
      // named "convertToInvoiceButton".
      conv.label = documentKindSpec(m_spec.follows.front()).words("Convert to ");
      conv.icon = LineIcon::swapArrows;
      m_convertButton = new AppButton(conv, box);
      m_convertButton->setObjectName(QStringLiteral("convertTo") +
                                     QString::fromLatin1(documentKindSpec(m_spec.follows.front()).singular) +
                                     QStringLiteral("Button"));
      row->addWidget(m_convertButton, 2);
    }
    col->addLayout(row);
  }
  // Has to come last, when the buttons of this body exist; before this call the save, delete and
  // convert buttons do nothing.
  refreshButtons();
  return box;
}

// The one place that turns the flags into button states, called after a build and by the setters.
// It can be called repeatedly, as it sets the states afresh from the flags.
void DocumentPreviewScreen::refreshButtons() {
  const bool edit = editsStoredDocument();
  // The labels are given in the order save, update, saved, updated; `edit` tells a stored document
  // being changed from a new one.
  DocumentPreviewPage::applySaveState(
      m_saveButton, m_saving, m_saved, edit,
      {m_spec.words("Save "), m_spec.words("Update "), m_spec.words("", " Saved"), m_spec.words("", " Updated")},
      [this] { save(); });
  // Leaving through "Done & Exit" is offered once the document is saved, and the button hides
  // again if m_saved goes back to false.
  if (m_doneButton) m_doneButton->setVisible(m_saved);
  DocumentPreviewPage::applyExportLock(m_exportButton, m_saved,
                                       QStringLiteral("Save the ") + m_spec.lower() + QStringLiteral(" first"));
  // While a conversion or deletion runs both stay off: one press, one change.
  const auto action = [this](const std::function<void()>& run) {
    // An action the caller did not supply gives the same empty handler as one that is switched
    // off.
    return m_documentActionsEnabled && run ? run : std::function<void()>();
  };
  if (m_deleteButton) m_deleteButton->setOnPressed(action(m_options.onDelete));
  if (m_convertButton) m_convertButton->setOnPressed(action(m_options.onConvert));
}

void DocumentPreviewScreen::setSaving(bool saving) {
  m_saving = saving;
  refreshButtons();
}

// Sets the flag and tells listeners, but does not refresh the buttons itself. They show the saved
// state at the next refreshButtons(), for instance through setSaving(false), so that call belongs
// after this one.
void DocumentPreviewScreen::documentStored() {
  m_saved = true;
  emit documentSaved();
}

void DocumentPreviewScreen::saveSucceeded(bool edit) const {
  AppToast::showSuccess(m_spec.words("", edit ? " updated successfully!" : " saved successfully!"));
}

void DocumentPreviewScreen::saveFailed(const QString& failure) {
  AppToast::showError(failure.isEmpty() ? QStringLiteral("Failed to save") : failure);
}

// Replaces the body from the current state. The order matters: rebuilding() runs while the old
// body still exists, the caller's widgets are taken out, the old body is dropped, and then the new
// one is filled.
void DocumentPreviewScreen::rebuild() {
  rebuilding();
  // A widget is deleted along with its parent, so the panel and the footer must leave the old body
  // before it goes. Either may be absent.
  for (QWidget* taken : {m_statusPanel.data(), m_footer.data()}) {
    if (!taken) continue;
    taken->hide();
    taken->setParent(this);
  }
  if (m_body) {
    // deleteLater() keeps the old body alive until the event loop runs, since the rebuild may have
    // been started by a widget inside it. Hidden, it takes no room in the layout beside the new
    // body in the meantime.
    m_body->hide();
    m_body->deleteLater();
  }
  m_body = new QWidget(this);
  m_body->setObjectName(m_spec.objectName("PreviewBody"));
  layout()->addWidget(m_body);
  // Shown once built, so every part is on screen when the rebuild returns.
  const PreviewShowWhenBuilt shown{m_body};
  // Read once, so the cards, header and actions of one body describe the same document.
  const DocumentView doc = view();
  // Moves the caller's status panel into the new body and shows it again after the hide above. The
  // section title belongs to the wide form alone.
  const auto placeStatus = [&](QWidget* parent, QBoxLayout* col) {
    if (!m_statusPanel) return;
    if (m_wide) col->addWidget(new RightPaneSectionTitle(QStringLiteral("Status"), m_dark, parent));
    m_statusPanel->setParent(parent);
    col->addWidget(m_statusPanel);
    m_statusPanel->show();
  };
  const auto header = [&](QWidget* parent) {
    m_header = new DocumentHeaderCard(
        DocumentHeaderCard::issued(doc.issueDate, doc.createdAt, TimeSyncService::instance().nowLocal()),
        DocumentHeaderCard::dateColumn(QString::fromLatin1(m_spec.secondDateTitle), doc.secondDate,
                                       QString::fromLatin1(m_spec.noSecondDate)),
        m_dark, parent);
    return m_header;
  };

  if (m_wide) {
    // Stays empty until a business is loaded; the sheet is then made without business details, and
    // the subscription from finishBuild() rebuilds it when they arrive.
    std::optional<DocumentPreviewPage::SheetBusiness> business;
    if (const std::optional<BusinessModel>& b = m_container.read(businessProvider).state().business) {
      business = DocumentPreviewPage::SheetBusiness{b->businessName, b->email, b->phone, b->address, b->city};
    }
    // The wide form puts the cards, notes and terms on a paper sheet at the left, and the status,
    // dates and actions in the pane at the right.
    const DocumentPreviewPage::Sheet paper =
        DocumentPreviewPage::documentSheet(business, QString::fromLatin1(m_spec.singular).toUpper(), doc.number,
                                           buildDocumentCards(doc, nullptr, true), m_dark, nullptr);
    m_headerNumber = paper.number;
    m_headerNumber->setObjectName(m_spec.objectName("HeaderNumber"));

    auto* right = new QWidget;
    auto* rightCol = new QVBoxLayout(right);
    rightCol->setContentsMargins(0, 0, 0, 0);
    rightCol->setSpacing(10);
    // A null leading card means there is none, and nothing is added.
    if (QWidget* lead = leadingCard(right)) rightCol->addWidget(lead);
    placeStatus(right, rightCol);
    rightCol->addWidget(new RightPaneSectionTitle(QStringLiteral("Document Info"), m_dark, right));
    rightCol->addWidget(header(right));
    addSideCards(rightCol, false);
    rightCol->addWidget(new RightPaneSectionTitle(QStringLiteral("Actions"), m_dark, right));
    rightCol->addWidget(buildActions(doc, right));
    DocumentPreviewPage::wideBody(m_body, paper.frame, right);
  } else {
    // The narrow form has no paper sheet and so no number label; the pointer is cleared because
    // the label of an earlier wide body is deleted with that body.
    m_headerNumber = nullptr;
    auto* column = new QWidget;
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(16, 12, 16, 24);
    col->setSpacing(14);
    if (QWidget* lead = leadingCard(column)) col->addWidget(lead);
    placeStatus(column, col);
    // Passing false keeps the notes and terms out of the cards, because here they follow the
    // header and the side cards. Passing true would show them twice.
    col->addWidget(buildDocumentCards(doc, column, false));
    col->addWidget(header(column));
    addSideCards(col, true);
    addTextCards(doc, column, col);
    col->addWidget(buildActions(doc, column));
    col->addStretch();
    DocumentPreviewPage::narrowBody(m_body, column);
  }
}

// Checks whether a save may start and hands the work to saveDocument(). A press does nothing while
// a save runs or when there is nothing new to store.
void DocumentPreviewScreen::save() {
  if (m_saved || m_saving) return;
  // customerNeeded is both the rule and its message: null lets the kind be saved without a
  // customer, and otherwise its text is the error shown.
  if (m_spec.customerNeeded && !hasCustomer()) {
    AppToast::showError(QString::fromLatin1(m_spec.customerNeeded));
    return;
  }
  // Returns without waiting for the save. m_saving is not set here, so the guard above blocks a
  // second press from the moment setSaving(true) is called.
  runDetached(saveDocument(), "DocumentPreviewScreen.save");
}
