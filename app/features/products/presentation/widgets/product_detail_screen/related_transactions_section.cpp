/*
 * Shows the documents a product appears in, as two totals above a tab bar with one page per
 * document kind the user may see. The lists arrive already loaded: the RelatedRows functions turn
 * each kind into the same ledger rows, and the constructor puts them in a model and a list view,
 * or an empty note. A click or Return on a row hands its route and, except for POS bills, its
 * record to the caller's `open`. Tabs, pages, m_models and m_lists share one index, so each
 * granted kind must add exactly one entry to all of them.
 */
#include "features/products/presentation/widgets/product_detail_screen/related_transactions_section.h"

#include "features/products/presentation/widgets/product_detail_screen/detail_cards.h"
#include "features/products/presentation/widgets/product_detail_screen/detail_figures.h"

#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/status_look.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_tab_bar.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/ledger_list.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// An instant's Sri Lanka day.
QString relatedDay(const QDateTime& t) {
  // The day is taken after the shift to Sri Lanka time, which is 5:30 ahead of UTC: 20:00 UTC on
  // January 31 reads as Feb 01. The English locale keeps the month names the same on every device.
  return QLocale(QLocale::English)
      .toString(TimeSyncService::sriLankaOfInstant(t).date(), QStringLiteral("MMM dd, yyyy"));
}

// A missing customer and one with a blank name both fall back to `none`.
QString relatedCustomer(const std::optional<CustomerModel>& customer, const QString& none) {
  return customer && !customer->customerName.isEmpty() ? customer->customerName : none;
}

// Opens the chosen row by mouse, Return or Enter.
class RelatedRowOpener : public QObject {
 public:
  // Being a child of the view, the opener goes when the view goes. `open` must hold a function,
  // since openRow() calls it without a test.
  RelatedRowOpener(QListView* view, LedgerEntryModel* model, std::function<void(const LedgerEntry&)> open)
      : QObject(view), m_view(view), m_model(model), m_open(std::move(open)) {
    connect(view, &QListView::clicked, this, [this](const QModelIndex& index) { openRow(index.row()); });
    view->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Takes Return and the keypad's Enter only when a row is current, and returns true so the view
    // does not handle the key as well. Other keys go on to the view, so moving by arrows still
    // works.
    if (watched == m_view && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_view->currentIndex().isValid()) {
        openRow(m_view->currentIndex().row());
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void openRow(int row) {
    // A row outside the model's entries is ignored, so entryAt() gets only valid rows.
    if (row >= 0 && row < m_model->entryCount()) m_open(m_model->entryAt(row));
  }

  QListView* m_view;
  LedgerEntryModel* m_model;
  std::function<void(const LedgerEntry&)> m_open;
};

// What one tab needs until its page is built. `route` ends in a slash, as the row's id is put
// straight after it; the two texts are string literals, so the plain pointers stay good.
struct RelatedTab {
  QString name;
  QList<LedgerEntry> rows;
  QString route;
  LineIcon icon;
  const char* emptyTitle;
  const char* emptyText;
};

}  // namespace

namespace RelatedRows {

// Keeps the order of the invoices given. Each row carries its whole invoice in `record`, so the
// page it opens can be handed the data along with the route.
QList<LedgerEntry> invoices(const QList<InvoiceModel>& invoices) {
  QList<LedgerEntry> rows;
  for (const InvoiceModel& inv : invoices) {
    LedgerEntry e;
    e.id = inv.id;
    e.title = inv.invoiceNumber;
    e.pillText = inv.paymentStatus.wire().toUpper();
    e.pillColor = StatusLooks::colorOf(inv.paymentStatus);
    e.subtitle = relatedCustomer(inv.customer, QStringLiteral("Unassigned Customer"));
    e.note = QStringLiteral("Due: ") + (inv.dueDate ? relatedDay(*inv.dueDate) : QStringLiteral("No Due Date"));
    e.amount = inv.grandTotal;
    e.record = inv;
    rows.append(e);
  }
  return rows;
}

// Sets no `record`, unlike the other three, which fits the constructor handing over an empty one
// for POS bills.
QList<LedgerEntry> sales(const QList<PosSaleModel>& sales) {
  QList<LedgerEntry> rows;
  for (const PosSaleModel& sale : sales) {
    LedgerEntry e;
    e.id = sale.id;
    e.title = sale.saleNumber;
    e.pillText = sale.paymentStatus.wire().toUpper();
    e.pillColor = StatusLooks::colorOf(sale.paymentStatus);
    e.subtitle = sale.customerName;
    e.note = QStringLiteral("Date: ") + relatedDay(sale.createdAt);
    e.amount = sale.grandTotal;
    rows.append(e);
  }
  return rows;
}

// Takes the issue date without a fallback, as a quotation always has one, unlike an invoice's due
// date.
QList<LedgerEntry> quotations(const QList<QuotationModel>& quotations) {
  QList<LedgerEntry> rows;
  for (const QuotationModel& q : quotations) {
    LedgerEntry e;
    e.id = q.id;
    e.title = q.quotationNumber;
    e.pillText = q.status.wire().toUpper();
    e.pillColor = StatusLooks::colorOf(q.status);
    e.subtitle = relatedCustomer(q.customer, QStringLiteral("Unassigned Customer"));
    e.note = QStringLiteral("Issued: ") + relatedDay(q.issueDate);
    e.amount = q.grandTotal;
    e.record = q;
    rows.append(e);
  }
  return rows;
}

// Needs the product's id as well, because the note tells how much of this product the job used.
QList<LedgerEntry> repairs(const QList<RepairModel>& repairs, const QString& productId) {
  QList<LedgerEntry> rows;
  for (const RepairModel& job : repairs) {
    LedgerEntry e;
    e.id = job.id;
    e.title = job.repairNumber;
    // The pill shows the display label of the status, where the other kinds show the upper-cased
    // wire text.
    const ShownStatus shown = StatusLooks::of(job.status);
    e.pillText = shown.label.toUpper();
    e.pillColor = StatusLooks::color(shown.role, false);
    e.subtitle = relatedCustomer(job.customer, QStringLiteral("Walk-in Client"));
    // A job that used none of the product (listed by another filter) reads 0.
    int used = 0;
    for (const auto& item : job.usedItems) {
      if (item.productId == productId) {
        used = item.quantity;
        break;
      }
    }
    // Gives, for example, "Qty Used: 2 | Created: Mar 04, 2025".
    e.note = QStringLiteral("Qty Used: ") + QString::number(used) + QStringLiteral(" | Created: ") +
             (job.createdAt ? relatedDay(*job.createdAt) : QStringLiteral("Date not set"));
    e.amount = job.grandTotal;
    e.record = job;
    rows.append(e);
  }
  return rows;
}

}  // namespace RelatedRows

// Does all its work once from the lists passed in and listens to nothing, so new data needs a new
// section.
RelatedTransactionsSection::RelatedTransactionsSection(const ProductModel& product, const RelatedLists& lists,
                                                       RelatedGrants grants, bool isDark, const QString& symbol,
                                                       bool isWide, Open open, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("relatedTransactions"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);
  // Only invoices and POS sales count towards revenue and units; quotations and repairs add
  // nothing to them.
  const DetailFigures::DocumentTotals totals = DetailFigures::documentTotalsOf(product.id, lists.invoices, lists.sales);
  auto* revenue = new StatBox(QStringLiteral("Total Revenue"), DetailFigures::money(symbol, totals.revenue),
                              DetailUi::toneColor(DetailTone::brand, isDark), isDark, {}, this);
  auto* units = new StatBox(QStringLiteral("Total Units Sold"),
                            DetailFigures::whole(totals.units) + QLatin1Char(' ') + product.measurementUnit,
                            DetailUi::toneColor(DetailTone::teal, isDark), isDark, {}, this);
  // The labels are found by object name inside each box, so renaming "statValue" there would leave
  // these pointers null.
  m_revenue = revenue->findChild<QLabel*>(QStringLiteral("statValue"));
  m_units = units->findChild<QLabel*>(QStringLiteral("statValue"));
  col->addLayout(DetailUi::pair(revenue, units));

  // A kind without its grant takes no slot, so a tab's index depends on the grants: with invoices
  // and repairs alone, Repairs is tab 1, not 3.
  QList<RelatedTab> tabs;
  if (grants.invoices) {
    tabs.append({QStringLiteral("Invoices"), RelatedRows::invoices(lists.invoices), QStringLiteral("/invoices/"),
                 LineIcon::document, "No Bills Registered", "This item has not been billed in any invoice yet."});
  }
  if (grants.sales) {
    tabs.append({QStringLiteral("POS Bills"), RelatedRows::sales(lists.sales), QStringLiteral("/pos/history/"),
                 LineIcon::phone, "No POS Bills Registered", "This item has not been sold in any POS sale yet."});
  }
  if (grants.quotations) {
    tabs.append({QStringLiteral("Quotations"), RelatedRows::quotations(lists.quotations),
                 QStringLiteral("/quotations/"), LineIcon::documentChart, "No Quotations Registered",
                 "This item has not been quoted in any quotation yet."});
  }
  if (grants.repairs) {
    tabs.append({QStringLiteral("Repairs"), RelatedRows::repairs(lists.repairs, product.id),
                 QStringLiteral("/repairs/"), LineIcon::wrench, "No Repairs Registered",
                 "This item has not been used in any repair job yet."});
  }
  QStringList names;
  // The count is part of the title, as in "Invoices (3)", and is fixed when the section is made.
  for (const RelatedTab& tab : tabs)
    names.append(tab.name + QStringLiteral(" (") + QString::number(tab.rows.size()) + QStringLiteral(")"));
  m_tabs = AppTabBar::create(names, QStringLiteral("Related documents"), isDark, this);
  m_tabs->setFixedHeight(50);
  col->addWidget(m_tabs);
  m_pages = new QStackedWidget(this);
  // A fixed height keeps the page below from jumping when the user moves between a long list and
  // an empty one; long lists scroll inside it.
  m_pages->setFixedHeight(isWide ? 550 : 320);
  for (const RelatedTab& tab : tabs) {
    auto* model = new LedgerEntryModel(this);
    model->setEntries(tab.rows, int(tab.rows.size()));
    m_models.append(model);
    if (tab.rows.isEmpty()) {
      auto* empty = new QWidget(m_pages);
      auto* emptyCol = new QVBoxLayout(empty);
      emptyCol->addStretch();
      emptyCol->addWidget(new IconView(tab.icon, PanelParts::mutedText(isDark), 40, empty), 0, Qt::AlignHCenter);
      emptyCol->addWidget(PanelParts::label(QString::fromLatin1(tab.emptyTitle),
                                            AppTextStyles::bodyLarge(isDark).withWeight(700), empty, Qt::AlignCenter));
      emptyCol->addWidget(PanelParts::label(QString::fromLatin1(tab.emptyText), AppTextStyles::bodySmall(isDark, true),
                                            empty, Qt::AlignCenter, true));
      emptyCol->addStretch();
      m_pages->addWidget(empty);
      // Holds the place of the missing list, so that later tabs keep their index in m_lists.
      m_lists.append(nullptr);
      continue;
    }
    auto* delegate = new LedgerCardDelegate(LedgerPageKind::document, isDark, this);
    delegate->setSymbol(symbol);
    QListView* list = LedgerCards::list(model, delegate, tab.name, m_pages);
    // Copied because the handler outlives `tabs`, which ends with the constructor.
    const QString route = tab.route;
    const bool handsRecord = route != QLatin1String("/pos/history/");
    // The pointer is not kept: the opener has made itself a child of the list.
    new RelatedRowOpener(list, model, [open, route, handsRecord](const LedgerEntry& entry) {
      if (open) open(route + entry.id, handsRecord ? entry.record : std::any());
    });
    m_pages->addWidget(list);
    m_lists.append(list);
  }
  // Tab and page numbers match because both were filled from `tabs` in the same order.
  connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
  col->addWidget(m_pages);
}

// Null for a tab without rows as well as for an index out of range, since value() gives a default
// instead of failing.
QListView* RelatedTransactionsSection::listAt(int tab) const { return m_lists.value(tab); }

// An empty tab has a model too, so null here means only that there is no such tab.
LedgerEntryModel* RelatedTransactionsSection::modelAt(int tab) const { return m_models.value(tab); }

// The fixed height set in the constructor: 550 when wide, 320 otherwise.
int RelatedTransactionsSection::boxHeight() const { return m_pages->height(); }
