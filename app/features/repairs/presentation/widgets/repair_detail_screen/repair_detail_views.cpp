/*
 * Assembles the job detail out of cards, in a wide and a narrow arrangement that share the
 * builders of one base class. The base constructor stores the inputs and a copy of the job for the
 * shown currency; each derived constructor then calls the builders in display order, and those
 * record the widgets that the accessors return. The items and outsourcing cards draw from the
 * shown copy, while the action rules, notes, job info and payment tabs read the original job.
 * After construction only the history is replaced in place, through setHistory. Handlers hold
 * copies of the callbacks, so they do not reach back into the view for them.
 */
#include "features/repairs/presentation/widgets/repair_detail_screen/repair_detail_views.h"

#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_items_card.h"
#include "features/repairs/presentation/widgets/repair_detail_screen/repair_detail_cards.h"
#include "features/repairs/presentation/widgets/repair_detail_screen/repair_notes_cards.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/card.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Margin on the outer sides of the content; where the two wide columns meet, each uses the smaller
// Spacing::sm instead.
constexpr int kRepairViewInset = 16;

// Takes ownership of `content` through setWidget, so the callers create it without a parent. Fill
// its layout before calling this. The content is resized to the viewport's width and there is no
// horizontal bar, so anything too wide is cut off rather than scrolled to.
QScrollArea* repairViewScroll(QWidget* content, QWidget* parent, const char* name) {
  auto* scroll = new QScrollArea(parent);
  scroll->setObjectName(QString::fromLatin1(name));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(content);
  PanelParts::seeThrough(scroll);
  return scroll;
}

// Only the side margins vary, so that the two wide columns can mirror each other; top, bottom and
// spacing stay equal and their cards line up.
QVBoxLayout* repairViewColumn(QWidget* w, int left, int right) {
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(left, Spacing::lg, right, Spacing::xl);
  col->setSpacing(Spacing::lg);
  return col;
}

}  // namespace

// Builds no widgets: the card pointers stay null until a derived constructor runs the builders.
// The shown copy is made once here, so a different job or currency needs a new view.
RepairDetailView::RepairDetailView(const RepairDetailViewInputs& in, bool wide, QWidget* parent)
    : QWidget(parent), m_in(in), m_shownJob(RepairDetail::shownCopy(in.job, in.shown)), m_wide(wide) {}

// isVisibleTo asks whether the button would show if the panel did, so this works before the window
// is on screen. Buttons inside a folded "More Actions" list are not found, because their container
// is hidden.
QPushButton* RepairDetailView::actionButton(const QString& text) const {
  if (!m_actions) return nullptr;
  for (QPushButton* b : m_actions->findChildren<QPushButton*>()) {
    if (b->text() == text && b->isVisibleTo(m_actions)) return b;
  }
  return nullptr;
}

// Uses the same visibility test as actionButton, so a folded panel yields just "More Actions",
// preceded by "Record Balance Collection" when the job has that button.
QStringList RepairDetailView::actionTexts() const {
  QStringList texts;
  if (!m_actions) return texts;
  for (QPushButton* b : m_actions->findChildren<QPushButton*>()) {
    if (b->isVisibleTo(m_actions)) texts << b->text();
  }
  return texts;
}

// The stored inputs are updated even before the tabs exist, so a later tabsOf picks up the new
// history. The tabs take a whole input set at once, so the fields filled here must match those in
// tabsOf; one left out would fall back to its default on the first history update.
void RepairDetailView::setHistory(const QList<RepairHistoryModel>& history, bool loading) {
  m_in.history = history;
  m_in.historyLoading = loading;
  if (!m_tabs) return;
  RepairPaymentHistoryInputs t;
  t.job = m_in.job;
  t.currencyCode = m_in.shown.code;
  t.rate = m_in.shown.rate;
  t.converted = m_in.shown.foreign;
  t.history = history;
  t.historyLoading = loading;
  t.onReload = m_in.ops.onRefreshHistory;
  m_tabs->setInputs(t);
}

QWidget* RepairDetailView::actionBar(QWidget* parent) {
  const ColorTokens t = Tokens::of(parent);
  auto* bar = new QWidget(parent);
  bar->setObjectName(QStringLiteral("repairTopActionBar"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(Spacing::sm);
  row->addStretch();
  // Share and print are drawn even with an empty callback, and a click then does nothing. `run` is
  // copied into the handler because the parameter is a reference that ends with the call.
  const auto icon = [&](LineIcon i, const QString& tip, const QColor& c, const std::function<void()>& run,
                        const char* name) {
    QPushButton* b = PanelParts::iconButton(i, tip, c, 40, 20, bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    QObject::connect(b, &QPushButton::clicked, bar, [run] {
      if (run) run();
    });
    row->addWidget(b);
  };
  icon(LineIcon::share, QStringLiteral("Share Repair"), t.brand, m_in.ops.onShare, "repairShare");
  icon(LineIcon::printer, QStringLiteral("Print Slip"), t.brand, m_in.ops.onPrint, "repairPrint");
  // Delete and Edit are built only when their callback is set, which is why their handlers call it
  // without a further test.
  if (m_in.ops.onDeactivate) {
    QPushButton* del = PanelParts::outlinedButton(QStringLiteral("Delete"), t.danger, t.danger, bar);
    del->setObjectName(QStringLiteral("repairDelete"));
    del->setToolTip(QStringLiteral("Deactivate / Delete"));
    del->setIcon(LineIcons::icon(LineIcon::trash, t.danger, 16));
    const auto run = m_in.ops.onDeactivate;
    QObject::connect(del, &QPushButton::clicked, bar, [run] { run(); });
    row->addWidget(del);
  }
  if (m_in.ops.onEdit) {
    QPushButton* edit = PanelParts::filledButton(QStringLiteral("Edit"), t.brand, bar);
    edit->setObjectName(QStringLiteral("repairEdit"));
    edit->setToolTip(QStringLiteral("Edit Job"));
    edit->setIcon(LineIcons::icon(LineIcon::pencil, ThemeColors::kOnAccent, 16));
    const auto run = m_in.ops.onEdit;
    QObject::connect(edit, &QPushButton::clicked, bar, [run] { run(); });
    row->addWidget(edit);
  }
  return bar;
}

// Which actions appear is decided by RepairDetail::controlsOf from the original job and the three
// permissions, not by which callbacks are set. A button whose callback is empty still shows and
// does nothing when clicked.
QWidget* RepairDetailView::actionPanel(QWidget* parent) {
  const bool dark = m_in.isDark;
  const ColorTokens t = Tokens::of(parent);
  auto* card = new Card(dark, QStringLiteral("repairActionButtons"), parent);
  // Kept so that actionButton and actionTexts can search the panel; until this runs they report
  // nothing.
  m_actions = card;
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(Spacing::lg, Spacing::lg, Spacing::lg, Spacing::lg);
  col->setSpacing(Spacing::sm);
  col->addWidget(PanelParts::label(QStringLiteral("Actions"), AppTextStyles::bodyLarge(dark).withWeight(700), card));
  const RepairDetail::Controls c = RepairDetail::controlsOf(m_in.job, m_in.canEdit, m_in.canQuote, m_in.canInvoice);
  const auto connectRun = [card](QPushButton* b, const std::function<void()>& run) {
    QObject::connect(b, &QPushButton::clicked, card, [run] {
      if (run) run();
    });
  };
  // Sits above the toggle and outside the folding list, so it stays in reach when "More Actions"
  // is closed.
  if (c.recordBalance) {
    QPushButton* record = PanelParts::filledButton(QStringLiteral("Record Balance Collection"), t.brand, card);
    record->setMinimumHeight(44);
    connectRun(record, m_in.ops.onRecordPayment);
    col->addWidget(record);
  }
  QPushButton* more = PanelParts::outlinedButton(QStringLiteral("More Actions"), t.border, t.text, card);
  more->setObjectName(QStringLiteral("repairMoreActions"));
  more->setCheckable(true);
  // Set before the toggled signal is connected, so restoring the state does not report it as a
  // user's change.
  more->setChecked(m_in.moreActionsOpen);
  more->setMinimumHeight(40);
  col->addWidget(more);
  auto* list = new QWidget(card);
  auto* listCol = new QVBoxLayout(list);
  listCol->setContentsMargins(0, 0, 0, 0);
  listCol->setSpacing(Spacing::xs);
  const auto row = [&](const QString& text, const QColor& colour, const std::function<void()>& run) {
    QPushButton* b = PanelParts::textButton(text, colour, list);
    b->setMinimumHeight(36);
    connectRun(b, run);
    listCol->addWidget(b, 0, Qt::AlignLeft);
  };
  if (c.updateDownpayment) row(QStringLiteral("Update Downpayment"), t.text, m_in.ops.onDownpayment);
  if (c.convertToQuotation) row(QStringLiteral("Convert to Quotation"), t.text, m_in.ops.onConvertToQuotation);
  if (c.convertToInvoice) row(QStringLiteral("Convert to Invoice"), t.text, m_in.ops.onConvertToInvoice);
  if (c.outsource) row(c.outsourceLabel, t.text, m_in.ops.onOutsource);
  if (c.refundDivider()) listCol->addWidget(PanelParts::divider(dark, list));
  if (c.refundInspection) row(QStringLiteral("Refund Inspection Fee"), t.danger, m_in.ops.onRefundInspection);
  if (c.refundPayment) row(QStringLiteral("Refund Payment"), t.danger, m_in.ops.onRefundPayment);
  // The list has to be given the starting state by hand, since the handler below reacts only to
  // later toggles.
  list->setVisible(m_in.moreActionsOpen);
  col->addWidget(list);
  const auto toggled = m_in.ops.onMoreActionsToggled;
  // Reports the new state after applying it, so the owner can pass it back as `moreActionsOpen`
  // when it builds the next view and the list stays as the user left it.
  QObject::connect(more, &QPushButton::toggled, card, [list, toggled](bool open) {
    list->setVisible(open);
    if (toggled) toggled(open);
  });
  return card;
}

// Items and used parts come from the shown copy, so their amounts must go with the shown
// currency's code. The missing-items error is off because nothing is being filled in here.
QWidget* RepairDetailView::itemsCardOf(QWidget* parent) {
  RepairItemsCardInputs in;
  in.items = m_shownJob.items;
  in.usedItems = m_shownJob.usedItems;
  in.currencyCode = m_in.shown.code;
  in.showMissingItemsError = false;
  in.title = QStringLiteral("Repair Items");
  in.subtitle = QStringLiteral("View detailed records of repairs");
  in.canEdit = m_in.canEdit;
  in.jobIntakeLocationName = m_in.job.intakeLocationName;
  in.callbacks = m_in.ops.devices;
  m_items = new RepairItemsCard(in, m_in.isDark, parent);
  return m_items;
}

// Hands over the original job together with the rate and the converted flag, not the shown copy.
// Keep the fields in step with setHistory.
QWidget* RepairDetailView::tabsOf(QWidget* parent) {
  RepairPaymentHistoryInputs t;
  t.job = m_in.job;
  t.currencyCode = m_in.shown.code;
  t.rate = m_in.shown.rate;
  t.converted = m_in.shown.foreign;
  t.history = m_in.history;
  t.historyLoading = m_in.historyLoading;
  t.onReload = m_in.ops.onRefreshHistory;
  m_tabs = new RepairPaymentHistoryTabs(t, m_in.isDark, parent);
  return m_tabs;
}

// The remarks card is always added, but the internal one is built only with `canEditNotes`;
// otherwise internalNotesCard() returns null. The wrapping lambdas let a save with an empty
// callback pass without effect, where calling an empty std::function would throw.
void RepairDetailView::addNotes(QVBoxLayout* column, QWidget* parent) {
  const auto save = m_in.ops.onNotes;
  m_remarks = new RepairNotesCard(
      RepairNotesCard::Kind::remarks, m_in.job.notes, m_in.isDark,
      [save](const QString& text) {
        if (save) save(text);
      },
      parent);
  column->addWidget(m_remarks);
  if (m_in.canEditNotes) {
    const auto saveInternal = m_in.ops.onInternalNotes;
    m_internal = new RepairNotesCard(
        RepairNotesCard::Kind::internal, m_in.job.internalNotes, m_in.isDark,
        [saveInternal](const QString& text) {
          if (saveInternal) saveInternal(text);
        },
        parent);
    column->addWidget(m_internal);
  }
}

namespace {

// The two flags let the narrow view place the cards apart, with two calls, while the wide view
// adds both at once. The banner depends on a non-empty invoice id, not on the number.
void repairViewCustomerAndInvoice(const RepairDetailViewInputs& in, QVBoxLayout* col, QWidget* parent, bool wide,
                                  bool invoice, bool customer) {
  if (invoice && in.job.invoiceId && !in.job.invoiceId->isEmpty()) {
    col->addWidget(RepairDetailCards::linkedInvoiceCard(in.job.invoiceNumber, in.ops.onOpenInvoice, in.isDark, parent));
  }
  if (customer) {
    const auto open = in.ops.onOpenCustomer;
    col->addWidget(RepairDetailCards::customerCard(
        in.job.customerId, in.job.customer, wide,
        [open](const QString& id, const std::optional<CustomerModel>& c) {
          if (open) open(id, c);
        },
        in.isDark, parent));
  }
}

}  // namespace

// Fills each column completely before it goes into its scroll area, left column first. The
// outsourcing pencil appears only if the user may edit, as an empty callback is passed otherwise.
RepairDetailDesktopView::RepairDetailDesktopView(const RepairDetailViewInputs& in, QWidget* parent)
    : RepairDetailView(in, true, parent) {
  setObjectName(QStringLiteral("repairDetailDesktopView"));
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QWidget(this);
  frame->setMaximumWidth(kMaxWidth);
  outer->addStretch(1);
  // The 1 : 1000 : 1 stretch gives the frame nearly the full width until it reaches its maximum,
  // and the side stretches then share the rest. In a view 1600 px wide the frame gets 1500 and
  // each side 50.
  outer->addWidget(frame, 1000);
  outer->addStretch(1);
  auto* columns = new QHBoxLayout(frame);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(0);

  auto* left = new QWidget;
  QVBoxLayout* l = repairViewColumn(left, kRepairViewInset, Spacing::sm);
  repairViewCustomerAndInvoice(m_in, l, left, true, true, true);
  l->addWidget(itemsCardOf(left));
  // Null for a job that is not outsourced, hence the test before adding it.
  if (QWidget* o = RepairDetailCards::outsourceCard(m_shownJob, m_in.shown.code,
                                                    m_in.canEdit ? m_in.ops.onOutsource : std::function<void()>(),
                                                    m_in.isDark, left)) {
    l->addWidget(o);
  }
  addNotes(l, left);
  l->addStretch();

  auto* right = new QWidget;
  QVBoxLayout* r = repairViewColumn(right, Spacing::sm, kRepairViewInset);
  r->addWidget(actionBar(right));
  r->addWidget(tabsOf(right));
  r->addWidget(actionPanel(right));
  QLabel* section =
      PanelParts::label(QStringLiteral("JOB INFO"), AppTextStyles::bodySmall(m_in.isDark, true).withWeight(700), right);
  section->setObjectName(QStringLiteral("repairJobInfoTitle"));
  r->addWidget(section);
  r->addWidget(RepairDetailCards::jobInfoCard(m_in.job, m_in.isDark, right));
  r->addStretch();

  QScrollArea* ls = repairViewScroll(left, frame, "repairDetailLeftScroll");
  QScrollArea* rs = repairViewScroll(right, frame, "repairDetailRightScroll");
  // The 3 : 2 split gives 900 and 600 px at the full 1500 px. The separate scroll areas let one
  // column move while the other stays.
  columns->addWidget(ls, 3);
  columns->addWidget(rs, 2);
  m_scrolls = {ls, rs};
}

// Stacks everything in one column: the invoice banner at the top, the customer only after the job
// info, and the money and actions last.
RepairDetailMobileView::RepairDetailMobileView(const RepairDetailViewInputs& in, QWidget* parent)
    : RepairDetailView(in, false, parent) {
  setObjectName(QStringLiteral("repairDetailMobileView"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* content = new QWidget;
  QVBoxLayout* col = repairViewColumn(content, kRepairViewInset, kRepairViewInset);
  repairViewCustomerAndInvoice(m_in, col, content, false, true, false);
  col->addWidget(actionBar(content));
  auto* statusRow = new QHBoxLayout;
  statusRow->addWidget(PanelParts::label(QStringLiteral("Repair Job Info"),
                                         AppTextStyles::bodyLarge(m_in.isDark).withWeight(700), content),
                       1);
  // Stays empty unless the user may edit and a status callback exists; statusChip then draws a
  // plain pill with no arrow or menu.
  std::function<void(const QString&)> onSelect;
  if (m_in.canEdit && m_in.ops.onStatus) {
    const auto run = m_in.ops.onStatus;
    onSelect = [run](const QString& s) { run(s); };
  }
  // Passes the status in its wire form, the raw text the chip upper-cases for its label. Only this
  // layout sets the chip, so statusChip() is null on the wide one.
  m_chip = RepairDetailCards::statusChip(m_in.job.status.wire(), onSelect, m_in.isDark, content);
  statusRow->addWidget(m_chip);
  col->addLayout(statusRow);
  col->addWidget(RepairDetailCards::jobInfoCard(m_in.job, m_in.isDark, content));
  repairViewCustomerAndInvoice(m_in, col, content, false, false, true);
  col->addWidget(itemsCardOf(content));
  if (QWidget* o = RepairDetailCards::outsourceCard(m_shownJob, m_in.shown.code,
                                                    m_in.canEdit ? m_in.ops.onOutsource : std::function<void()>(),
                                                    m_in.isDark, content)) {
    col->addWidget(o);
  }
  addNotes(col, content);
  col->addWidget(tabsOf(content));
  col->addWidget(actionPanel(content));
  // Takes up the spare height, so the cards keep to the top when the content is shorter than the
  // viewport.
  col->addStretch();
  QScrollArea* scroll = repairViewScroll(content, this, "repairDetailScroll");
  outer->addWidget(scroll);
  m_scrolls = {scroll};
}
