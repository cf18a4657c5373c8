/*
 * Shows the filter state of a list as one sideways-scrolling row and turns each click into a
 * request. The constructor builds every control once with a start look; render then brings labels,
 * selection and visibility in line with the state it is given. No click handler here changes the
 * row itself: it sends a GrnFilters through filter() or calls another action, and the row follows
 * when render is next called. The few fields kept between renders let callbacks decide without the
 * state and spare rebuilding what has not changed.
 */
#include "features/grn/presentation/widgets/grn_filter_bar.h"

#include "features/grn/presentation/utils/grn_list_texts.h"
#include "features/vendors/data/models/vendor_model.h"

#include "core/theme/status_look.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_dropdown_filter_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_pill_button.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"

#include <QHBoxLayout>

namespace {

// The entry lists come as QLists while the drop-downs take a vector, so the pairs are copied over
// in their order.
std::vector<std::pair<QString, QString>> grnBarEntries(const QList<std::pair<QString, QString>>& entries) {
  return {entries.begin(), entries.end()};
}

}  // namespace

GrnFilterBar::GrnFilterBar(bool isDark, Actions actions, QWidget* parent)
    : QWidget(parent), m_dark(isDark), m_actions(std::move(actions)) {
  setObjectName(QStringLiteral("grnFilterBar"));
  auto* row = new QWidget;
  auto* chips = new QHBoxLayout(row);
  chips->setContentsMargins(0, 2, 0, 2);
  chips->setSpacing(8);
  // An empty key stands for no status filter, so "All" is the chip that starts selected through
  // value.isEmpty().
  const std::pair<const char*, const char*> statuses[] = {{"All", ""}, {"Received", "RECEIVED"}, {"Drafts", "DRAFT"}};
  for (const auto& [label, key] : statuses) {
    const QString value = QString::fromLatin1(key);
    auto* chip = new AppFilterChip(
        QString::fromLatin1(label), value.isEmpty(), m_dark,
        [this, value] {
          // Each choice sends a fresh GrnFilters in which just its own field is set, here the
          // status; the drop-downs below do the same.
          GrnFilters f;
          f.statusFilter = value;
          filter(f);
        },
        row);
    chip->setAccessibleName(QString::fromLatin1(label) + QStringLiteral(" goods received notes"));
    m_statusChips << chip;
    // Kept in step with m_statusChips: render compares the key at an index with the state to
    // select the chip at that index.
    m_statusKeys << value;
    chips->addWidget(chip);
  }

  AppDropdownFilterChip<QString>::Options payment;
  payment.label = QStringLiteral("Payment");
  payment.valueLabel = QStringLiteral("All");
  payment.isDark = m_dark;
  payment.items = grnBarEntries(GrnListText::paymentEntries());
  payment.selectedValue = QString();
  payment.icon = LineIcon::creditCard;
  payment.onSelected = [this](const QString& value) {
    GrnFilters f;
    f.paymentStatusFilter = value;
    filter(f);
  };
  m_payment = new AppDropdownFilterChip<QString>(std::move(payment), row);
  m_payment->setAccessibleName(QStringLiteral("Payment"));
  chips->addWidget(m_payment);

  AppDropdownFilterChip<QString>::Options supplier;
  supplier.label = QStringLiteral("Supplier");
  supplier.valueLabel = QStringLiteral("All");
  supplier.isDark = m_dark;
  supplier.items = {{QString(), QStringLiteral("All Suppliers")}};
  supplier.selectedValue = QString();
  supplier.icon = LineIcon::person;
  supplier.onSelected = [this](const QString& value) {
    GrnFilters f;
    f.vendorId = value;
    filter(f);
  };
  supplier.onOpened = [this] {
    // The lambda sees no list state, so it reads the two flags render last stored. They start as
    // empty and not loading, so opening the pill before the first render asks for the suppliers
    // too.
    if (m_suppliersEmpty && !m_suppliersLoading && m_actions.loadSuppliers) m_actions.loadSuppliers();
  };
  m_supplier = new AppDropdownFilterChip<QString>(std::move(supplier), row);
  m_supplier->setAccessibleName(QStringLiteral("Supplier"));
  chips->addWidget(m_supplier);

  m_date = new AppDateRangeChip(
      GrnListText::rangeLabel({}, {}), false, m_dark,
      [this] {
        if (m_actions.pickRange) m_actions.pickRange();
      },
      {}, row);
  m_date->setAccessibleName(QStringLiteral("Date Range"));
  chips->addWidget(m_date);

  AppDropdownFilterChip<QString>::Options sort;
  sort.label = QStringLiteral("Sort");
  sort.valueLabel = GrnListText::sortLabel(QStringLiteral("newest"));
  sort.isDark = m_dark;
  sort.items = grnBarEntries(GrnListText::sortEntries());
  sort.selectedValue = QStringLiteral("newest");
  sort.icon = LineIcon::swapArrows;
  sort.onSelected = [this](const QString& value) {
    GrnFilters f;
    f.sortBy = value;
    filter(f);
  };
  m_sort = new AppDropdownFilterChip<QString>(std::move(sort), row);
  m_sort->setAccessibleName(QStringLiteral("Sort"));
  chips->addWidget(m_sort);

  const QColor danger = StatusLooks::color(StatusRole::danger, m_dark);
  m_clear = new AppPillButton(QStringLiteral("Clear"), danger, m_dark, LineIcon::close, row);
  m_clear->setObjectName(QStringLiteral("grnClearFilters"));
  m_clear->setAccessibleName(QStringLiteral("Clear filters"));
  connect(m_clear, &QAbstractButton::clicked, this, [this] {
    if (m_actions.clear) m_actions.clear();
  });
  chips->addWidget(m_clear);

  m_due = new AppPillButton(QString(), StatusLooks::color(StatusRole::warning, m_dark), m_dark, LineIcon::dollarCircle,
                            row);
  m_due->setObjectName(QStringLiteral("grnTotalDue"));
  connect(m_due, &QAbstractButton::clicked, this, [this] {
    // When render last saw "UNPAID" the list is already narrowed to it, so the click sends no
    // second request.
    if (m_paymentFilter == QLatin1String("UNPAID")) return;
    GrnFilters f;
    f.paymentStatusFilter = QStringLiteral("UNPAID");
    filter(f);
  });
  chips->addWidget(m_due);

  Pill::Look look;
  look.padding = QStringLiteral("8px 14px");
  look.radius = 18;
  look.fontWeight = 700;
  look.outline = 0.35;
  m_cost = new Pill(QString(), PanelParts::mutedText(m_dark), look, row);
  m_cost->setObjectName(QStringLiteral("grnTotalCost"));
  chips->addWidget(m_cost);
  chips->addStretch();

  auto* scroll = new MouseHorizontalScroll(row, {}, this);
  // The wheel and a drag move the row sideways; no bar of its own.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
  PanelParts::setTabChain(focusChain());
}

GrnFilterBar::~GrnFilterBar() = default;

// Clear and the due button are listed even while hidden. The cost pill is left out, as no action
// is tied to it.
QList<QWidget*> GrnFilterBar::focusChain() const {
  QList<QWidget*> chain;
  for (AppFilterChip* chip : m_statusChips) chain << chip;
  chain << m_payment << m_supplier << m_date << m_sort << m_clear << m_due;
  return chain;
}

void GrnFilterBar::filter(const GrnFilters& filters) const {
  if (m_actions.filter) m_actions.filter(filters);
}

void GrnFilterBar::render(const GrnState& s, const Suppliers& suppliers, const QString& symbol) {
  // A status without a chip of its own leaves all the chips unselected.
  for (int i = 0; i < m_statusChips.size(); ++i) m_statusChips.at(i)->setSelected(s.statusFilter == m_statusKeys.at(i));
  m_paymentFilter = s.paymentStatusFilter;
  m_payment->setSelection(s.paymentStatusFilter, GrnListText::paymentLabel(s.paymentStatusFilter),
                          !s.paymentStatusFilter.isEmpty());

  m_suppliersEmpty = suppliers.vendors.isEmpty();
  m_suppliersLoading = suppliers.loading;
  // The entries change only with the supplier list.
  QString vendorsKey;
  // The separators keep id "1" with name "2A" apart from id "12" with name "A". m_shownVendors
  // starts as "-", which no key can equal, so the first render fills the items even for an empty
  // list.
  for (const VendorModel& v : suppliers.vendors) vendorsKey += v.id + QChar(0x1F) + v.name + QChar(0x1E);
  if (vendorsKey != m_shownVendors) {
    m_shownVendors = vendorsKey;
    std::vector<std::pair<QString, QString>> entries{{QString(), QStringLiteral("All Suppliers")}};
    for (const VendorModel& v : suppliers.vendors) entries.emplace_back(v.id, v.name);
    m_supplier->setItems(std::move(entries));
  }
  m_supplier->setSelection(s.vendorId, GrnListText::supplierLabel(s.vendorId, suppliers.vendors),
                           !s.vendorId.isEmpty());

  // Both ends are needed: with one date alone the label still goes through rangeLabel, but the
  // chip stays inactive and has no clear action.
  const bool ranged = !s.dateFrom.isEmpty() && !s.dateTo.isEmpty();
  m_date->setLabel(GrnListText::rangeLabel(s.dateFrom, s.dateTo));
  m_date->setActive(ranged);
  if (ranged) {
    m_date->setOnClear([this] {
      GrnFilters f;
      f.dateFrom = QString();
      f.dateTo = QString();
      filter(f);
    });
  } else {
    m_date->setOnClear({});
  }
  // "newest" is the resting order, so it shows as no selection made.
  m_sort->setSelection(s.sortBy, GrnListText::sortLabel(s.sortBy), s.sortBy != QLatin1String("newest"));
  PanelParts::showWhen(m_clear, s.hasActiveFilters());

  const QString due = QStringLiteral("Total Due: ") + CurrencyNumExt::toCurrencyDisplay(s.totalDue, symbol);
  // The text begins with "Total Due: ", so on the first render it differs from the empty
  // m_shownDue and is set. Later an unchanged amount skips the new text and the layout pass that
  // updateGeometry asks for.
  if (due != m_shownDue) {
    m_shownDue = due;
    m_due->setText(due);
    m_due->setAccessibleName(due);
    m_due->updateGeometry();
  }
  PanelParts::showWhen(m_due, s.totalDue > GrnModel::kPaidTolerance);
  m_cost->setText(QStringLiteral("Cost: ") + CurrencyNumExt::toCurrencyDisplay(s.totalCost, symbol));
  PanelParts::showWhen(m_cost, s.totalCost > GrnModel::kPaidTolerance);
}
