/*
 * Shows the job for checking before it is saved and offers the actions that fit its state. The
 * constructor builds the lasting widgets, and render fills them from m_in after each setInputs and
 * whenever the column layout changes. The bill-to and notes cards are replaced instead of updated,
 * each inside a fixed slot widget, and a remembered text avoids replacing them when nothing they
 * show has changed. The action area is a stack of three pages whose order render and actionsShown
 * rely on.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_create_preview_view.h"

#include "features/repairs/presentation/widgets/repair_create_screen/preview_details_card.h"
#include "features/repairs/presentation/widgets/repair_create_screen/preview_totals_summary_card.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_items_card.h"

#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "shared/widgets/bill_to_card.h"
#include "shared/widgets/document_form_columns.h"
#include "shared/widgets/notes_card.h"
#include "shared/widgets/right_pane_section_title.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

namespace P = ThemeColors::Palette;

// Makes an empty holder that keeps its place in the columns, so the card inside can be replaced
// without calling setSections again.
QWidget* previewSlot(QWidget* parent) {
  auto* slot = new QWidget(parent);
  auto* col = new QVBoxLayout(slot);
  col->setContentsMargins(0, 0, 0, 0);
  return slot;
}

// Gives a button its icon and common size and returns the same button, so the call can wrap the
// one that creates it.
QPushButton* previewWithIcon(QPushButton* b, LineIcon icon, const QColor& color) {
  b->setIcon(LineIcons::icon(icon, color, 18));
  b->setMinimumHeight(48);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return b;
}

}  // namespace

RepairCreatePreviewView::RepairCreatePreviewView(ProviderContainer& container, const RepairCreatePreviewInputs& inputs,
                                                 bool isDark, RepairCreatePreviewOperations operations, QWidget* parent)
    : QWidget(parent), m_container(container), m_in(inputs), m_dark(isDark), m_ops(std::move(operations)) {
  setObjectName(QStringLiteral("repairCreatePreviewView"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  m_columns = new DocumentFormColumns(this);
  outer->addWidget(m_columns);

  m_billToSlot = previewSlot(this);
  RepairItemsCardInputs devices;
  devices.title = QStringLiteral("ITEMS TO REPAIR");
  m_items = new RepairItemsCard(devices, isDark, this);
  m_notesSlot = previewSlot(this);
  m_totals = new PreviewTotalsSummaryCard(isDark, this);
  m_detailsHeading = new RightPaneSectionTitle(QStringLiteral("Document Details"), isDark, this);
  m_details = new PreviewDetailsCard(isDark, this);
  m_actionsHeading = new RightPaneSectionTitle(QStringLiteral("Actions"), isDark, this);

  // The pages are found by index, so they must be added in this order: 0 busy, 1 saved, 2 unsaved.
  m_actions = new QStackedWidget(this);
  m_actions->setObjectName(QStringLiteral("repairPreviewActions"));
  auto* busy = new QWidget(m_actions);
  auto* busyCol = new QVBoxLayout(busy);
  busyCol->addWidget(new ProgressRing(QStringLiteral("Saving"), busy), 0, Qt::AlignCenter);
  m_actions->addWidget(busy);

  auto* saved = new QWidget(m_actions);
  auto* savedCol = new QVBoxLayout(saved);
  savedCol->setContentsMargins(0, 0, 0, 0);
  savedCol->setSpacing(10);
  m_done = previewWithIcon(PanelParts::filledButton(QStringLiteral("Done & Exit"), P::kBrand, saved), LineIcon::check,
                           ThemeColors::kOnAccent);
  const QColor brandInk = m_dark ? P::kBlue300 : P::kBrand;
  m_print = previewWithIcon(PanelParts::outlinedButton(QStringLiteral("Print Repair Note"), brandInk, brandInk, saved),
                            LineIcon::printer, brandInk);
  m_share = previewWithIcon(PanelParts::outlinedButton(QStringLiteral("Share Repair Note"), brandInk, brandInk, saved),
                            LineIcon::share, brandInk);
  for (QPushButton* b : {m_done, m_print, m_share}) savedCol->addWidget(b);
  savedCol->addStretch();
  m_actions->addWidget(saved);

  auto* unsaved = new QWidget(m_actions);
  auto* unsavedCol = new QVBoxLayout(unsaved);
  unsavedCol->setContentsMargins(0, 0, 0, 0);
  unsavedCol->setSpacing(10);
  // The label is chosen once, from the inputs given at construction; a later setInputs with
  // another editing value does not change it.
  m_save = previewWithIcon(PanelParts::filledButton(inputs.editing ? QStringLiteral("Update Repair Note")
                                                                   : QStringLiteral("Receive Items & Save Note"),
                                                    P::kEmerald600, unsaved),
                           LineIcon::floppyDisk, ThemeColors::kOnAccent);
  m_back = previewWithIcon(
      PanelParts::outlinedButton(QStringLiteral("Back to Edit Details"), PanelParts::neutralBorder(isDark),
                                 PanelParts::strongText(isDark), unsaved),
      LineIcon::arrowLeft, PanelParts::strongText(isDark));
  const QColor grey = PanelParts::mutedText(isDark);
  // Grey in looks but left enabled: a disabled QPushButton sends no clicked signal, and
  // onPrintBeforeSave would never run.
  m_greyPrint = previewWithIcon(
      PanelParts::outlinedButton(QStringLiteral("Print Repair Note"), PanelParts::neutralBorder(isDark), grey, unsaved),
      LineIcon::printer, grey);
  m_greyPrint->setObjectName(QStringLiteral("greyedPrintButton"));
  m_greyPrint->setAccessibleDescription(QStringLiteral("Save the repair note first"));
  for (QPushButton* b : {m_save, m_back, m_greyPrint}) unsavedCol->addWidget(b);
  unsavedCol->addStretch();
  m_actions->addWidget(unsaved);

  // Wraps an operation for connect. The function is copied into the slot and tested at the click,
  // so an unset operation makes the button do nothing.
  const auto call = [](const std::function<void()>& f) {
    return [f] {
      if (f) f();
    };
  };
  connect(m_done, &QPushButton::clicked, this, call(m_ops.onDone));
  connect(m_print, &QPushButton::clicked, this, call(m_ops.onPrint));
  connect(m_share, &QPushButton::clicked, this, call(m_ops.onShare));
  connect(m_save, &QPushButton::clicked, this, call(m_ops.onSave));
  connect(m_back, &QPushButton::clicked, this, call(m_ops.onBackToForm));
  connect(m_greyPrint, &QPushButton::clicked, this, call(m_ops.onPrintBeforeSave));

  // The third list is the single-column order. It leaves out both headings and puts the notes
  // after the details, with the actions last.
  m_columns->setSections({m_billToSlot, m_items, m_notesSlot},
                         {m_totals, m_detailsHeading, m_details, m_actionsHeading, m_actions},
                         {m_billToSlot, m_items, m_totals, m_details, m_notesSlot, m_actions}, nullptr);
  render();
}

void RepairCreatePreviewView::setInputs(const RepairCreatePreviewInputs& inputs) {
  m_in = inputs;
  render();
}

void RepairCreatePreviewView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Renders again only when the width crosses the column limit, since m_wide affects the headings,
  // the bill-to card and the totals highlight. Other resizes cost one comparison.
  if (m_columns->isTwoColumns() != m_wide) render();
}

void RepairCreatePreviewView::placeBillTo() {
  const std::optional<CustomerModel>& c = m_in.customer;
  BillToDetails details;
  details.customerName = c ? c->customerName : QStringLiteral("Walk-in Client");
  if (c) {
    details.email = c->email;
    details.phone = c->phone;
    details.whatsAppNumber = c->whatsAppNumber;
    details.address = c->address;
  }
  // A customer without an id, like a walk-in client, gets a card with no tap action.
  const bool link = c && !c->id.isEmpty();
  // Joins what the card depends on into one text to compare with the last one. The separator 0x1f
  // keeps neighbouring fields apart, so "ab" and "c" differ from "a" and "bc". A new detail shown
  // on the card must be added here, or a change to it would leave the old card in place.
  const QString look = QStringList{details.customerName,        details.email,   details.phone,
                                   details.whatsAppNumber,      details.address, QString::number(int(link)),
                                   QString::number(int(m_wide))}
                           .join(QChar(0x1f));
  if (m_billTo && look == m_billToLook) return;
  m_billToLook = look;
  std::function<void()> onTap;
  if (link) {
    // The tap handler keeps its own copies, because m_in is overwritten by the next setInputs
    // while the card may live on.
    const CustomerModel customer = *c;
    const auto open = m_ops.onOpenCustomer;
    onTap = [open, customer] {
      if (open) open(customer);
    };
  }
  auto* card = new BillToCard(QStringLiteral("Bill To"), details, onTap, m_wide, m_dark, m_billToSlot);
  if (m_billTo) {
    // Hidden at once so it takes no room beside the new card, but deleted later: this can run
    // inside the old card's own tap handler, if the owner answers that with setInputs.
    m_billTo->hide();
    m_billTo->deleteLater();
  }
  m_billToSlot->layout()->addWidget(card);
  m_billTo = card;
}

void RepairCreatePreviewView::placeNotes() {
  const QString notes = m_in.notesText.trimmed();
  // Needs an existing card as well as equal text. With empty notes there is no card, so the code
  // below runs each time and simply keeps the slot hidden.
  if (m_notes && notes == m_notesLook) return;
  m_notesLook = notes;
  if (m_notes) {
    m_notes->hide();
    m_notes->deleteLater();
    // The QPointer would clear itself only when the deferred deletion happens; until then it would
    // still point to the hidden card.
    m_notes = nullptr;
  }
  if (!notes.isEmpty()) {
    auto* card =
        new NotesCard(QStringLiteral("Internal/External Notes"), notes, m_dark, LineIcon::document, m_notesSlot);
    m_notesSlot->layout()->addWidget(card);
    m_notes = card;
  }
  PanelParts::showWhen(m_notesSlot, !notes.isEmpty());
}

void RepairCreatePreviewView::render() {
  // Comes first because the headings, placeBillTo and the totals highlight below read m_wide.
  m_wide = m_columns->isTwoColumns();
  // The right column's headings have no place in the single column.
  PanelParts::showWhen(m_detailsHeading, m_wide);
  PanelParts::showWhen(m_actionsHeading, m_wide);
  placeBillTo();
  RepairItemsCardInputs devices;
  devices.items = m_in.items;
  devices.usedItems = m_in.usedItems;
  devices.currencyCode = m_in.currencyCode;
  // The title is repeated from the constructor because these inputs are a new struct and would
  // otherwise arrive without one.
  devices.title = QStringLiteral("ITEMS TO REPAIR");
  devices.callbacks.onUsedItemChanged = m_ops.onPartChanged;
  m_items->setInputs(devices);
  PreviewTotalsInputs totals;
  totals.totals = m_in.totals;
  totals.currencySymbol = m_in.currencySymbol;
  totals.highlighted = m_wide;
  totals.billingCurrency = m_in.billingCurrency;
  totals.foreignTotal = m_in.foreignTotal;
  totals.inspectionChargePaid = m_in.inspectionChargePaid;
  m_totals->setInputs(totals);
  m_details->setDates(m_in.expectedReturnDate, m_in.createdOn);
  placeNotes();
  // Busy wins over saved: a saved job whose list is loading again shows the progress ring until
  // busy is false.
  m_actions->setCurrentIndex(m_in.busy ? 0 : m_in.saved ? 1 : 2);
  // Separate from saved, so the saved page can be showing with print and share still disabled.
  m_print->setEnabled(m_in.shareable);
  m_share->setEnabled(m_in.shareable);
}

// Names the page by its index and so must follow the order in which the constructor adds the
// pages; index 2 falls to the default.
QString RepairCreatePreviewView::actionsShown() const {
  switch (m_actions->currentIndex()) {
    case 0:
      return QStringLiteral("busy");
    case 1:
      return QStringLiteral("saved");
    default:
      return QStringLiteral("unsaved");
  }
}
