/*
 * Lets the user pick one active vendor from the list held by the shared vendor provider and hands
 * it to a callback. The provider owns the data: searching, retrying, opening on an empty list and
 * scrolling near the end just start a fetch there, and the listener set in the constructor brings
 * the outcome back through render(). render() copies the active vendors into the row model and
 * chooses which page of the body shows. The delegate paints straight from that model. A click or
 * activation on a row ends in choose(), which runs the callback and then dismisses the sheet.
 */
#include "pickers/select_vendor_bottom_sheet.h"

#include "features/vendors/data/models/vendor_model.h"
#include "features/vendors/presentation/providers/vendor_provider.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card_list.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/loading_more_row.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/picker_keys.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Leaves room for the 40 px avatar and the two text lines of 22 and 20 px that paint() places
// around the row's centre, so those offsets have to be checked if this changes.
constexpr int kTileHeight = 64;

// The bullet appears only between two filled parts: "Ann" and "555" give "Ann • 555", a phone
// alone gives "555". With neither the result is empty, which callers take to mean that there is no
// second line.
QString vendorDetail(const VendorModel& v) {
  QStringList parts;
  if (!v.contactPerson.isEmpty()) parts << v.contactPerson;
  if (!v.phone.isEmpty()) parts << v.phone;
  return parts.join(QStringLiteral(" \u2022 "));
}

// "acme" gives "A"; an empty name falls back to "V" so that the avatar still carries a letter.
QString vendorInitial(const VendorModel& v) {
  return v.name.isEmpty() ? QStringLiteral("V") : v.name.left(1).toUpper();
}

}  // namespace

// The active suppliers of the shared list, then a loading row while a next
// page loads.
class VendorPickerModel : public QAbstractListModel {
 public:
  explicit VendorPickerModel(QObject* parent) : QAbstractListModel(parent) {}

  // Replaces all rows in one reset, which also clears the view's current row and selection.
  // References got from vendorAt() must not be kept across this call.
  void setVendors(QList<VendorModel> vendors, bool loadingMore) {
    beginResetModel();
    m_vendors = std::move(vendors);
    m_loadingMore = loadingMore;
    endResetModel();
  }
  // Leaves out the loading row, so it can be one less than rowCount(). Use it to check a row
  // before calling vendorAt().
  [[nodiscard]] int vendorCount() const { return int(m_vendors.size()); }
  [[nodiscard]] const VendorModel& vendorAt(int row) const { return m_vendors.at(row); }
  // The loading row sits just past the last vendor: with 20 vendors it is row 20.
  [[nodiscard]] bool isLoadingRow(int row) const { return row >= m_vendors.size(); }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : int(m_vendors.size()) + (m_loadingMore ? 1 : 0);
  }
  // The loading row is enabled but can't be selected. A click on it can still reach choose(),
  // which turns it away by its row number.
  [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    return isLoadingRow(index.row()) ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  }
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    // Has to come before the lookup below, because the loading row has no entry in m_vendors.
    if (isLoadingRow(index.row())) return LoadingMoreRow::text(role, QStringLiteral("Loading more"));
    const VendorModel& v = m_vendors.at(index.row());
    if (role == Qt::DisplayRole) return v.name;
    // The second line exists only as painted text, so assistive tools get it here, joined to the
    // name as in "Acme, Ann • 555".
    if (role == Qt::AccessibleTextRole) {
      const QString detail = vendorDetail(v);
      return detail.isEmpty() ? v.name : v.name + QStringLiteral(", ") + detail;
    }
    return {};
  }

 private:
  QList<VendorModel> m_vendors;
  bool m_loadingMore = false;
};

namespace {

// A tile: the round avatar with the initial, the name and the second line.
class VendorTileDelegate : public QStyledItemDelegate {
 public:
  VendorTileDelegate(bool isDark, QObject* parent) : QStyledItemDelegate(parent), m_dark(isDark) {}

  // The cast is unchecked, here and in paint(): the view must hold a VendorPickerModel directly,
  // with no proxy model in between.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const auto* model = static_cast<const VendorPickerModel*>(index.model());
    return {option.rect.width(), model->isLoadingRow(index.row()) ? LoadingMoreRow::kHeight : kTileHeight};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const auto* model = static_cast<const VendorPickerModel*>(index.model());
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (model->isLoadingRow(index.row())) {
      LoadingMoreRow::paint(*p, option.rect, Tokens::light().brand);
      p->restore();
      return;
    }
    const VendorModel& v = model->vendorAt(index.row());
    const QRect r = option.rect.adjusted(4, 2, -4, -2);
    // The row under the keyboard (focused, or reached by the keys from the search) or the pointer.
    const bool keyed = option.state.testFlag(QStyle::State_HasFocus) || option.state.testFlag(QStyle::State_Selected);
    if (option.state.testFlag(QStyle::State_MouseOver) || keyed) {
      QColor tint = Tokens::light().brand;
      // A row reached by keyboard gets twice the tint of a hovered one, and keeps it when the
      // pointer is over it too.
      tint.setAlphaF(keyed ? 0.12 : 0.06);
      p->setPen(Qt::NoPen);
      p->setBrush(tint);
      p->drawRoundedRect(QRectF(r), 10, 10);
    }
    const QRect avatar(r.left() + 8, r.center().y() - 20, 40, 40);
    QColor fill = Tokens::light().brand;
    fill.setAlphaF(m_dark ? 0.25 : 0.12);
    p->setPen(Qt::NoPen);
    p->setBrush(fill);
    p->drawEllipse(avatar);
    QFont bold = AppTextStyles::bodyMedium(m_dark).font();
    bold.setWeight(QFont::Bold);
    p->setFont(bold);
    p->setPen(m_dark ? ThemeColors::kBrandOnDark : Tokens::light().brand);
    p->drawText(avatar, Qt::AlignCenter, vendorInitial(v));
    const QString detail = vendorDetail(v);
    // Starts 14 px after the avatar and stops 8 px short of the card's right edge, hence 22. In a
    // row 400 px wide the avatar ends at x 51, and the text starts at 65 and is 322 wide.
    const QRect text(avatar.right() + 14, r.top(), r.right() - avatar.right() - 22, r.height());
    const QFontMetrics fm(bold);
    p->setPen(PanelParts::strongText(m_dark));
    // Without a second line the name is centred over the full height. With one, it takes the 22 px
    // ending at the centre and the detail starts 1 px below, so the two don't overlap.
    const QRect title = detail.isEmpty() ? text : QRect(text.left(), r.center().y() - 21, text.width(), 22);
    p->drawText(title, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(v.name, Qt::ElideRight, title.width()));
    if (!detail.isEmpty()) {
      QFont small = AppTextStyles::bodySmall(m_dark).font();
      p->setFont(small);
      p->setPen(PanelParts::mutedText(m_dark));
      const QRect line(text.left(), r.center().y() + 1, text.width(), 20);
      p->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                  QFontMetrics(small).elidedText(detail, Qt::ElideRight, line.width()));
    }
    p->restore();
  }

 private:
  bool m_dark;
};

}  // namespace

// The theme is read while the sheet is built and its colours are passed to the child widgets then.
// The base class needs its surface colour before m_dark is set, which is why the theme is read
// twice.
SelectVendorBottomSheet::SelectVendorBottomSheet(ProviderContainer& container, OnSelected onSelected, QWidget* parent)
    : SurfacePanel(PanelParts::surface(AppTheme::isDark(container.read(themeProvider).state())), 16, true, parent),
      m_container(container),
      m_onSelected(std::move(onSelected)) {
  setObjectName(QStringLiteral("selectVendorSheet"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 8, 16, 12);
  col->setSpacing(12);
  col->addWidget(new DragHandle(m_dark, this), 0, Qt::AlignHCenter);
  auto* head = new QHBoxLayout;
  head->addWidget(PanelParts::label(QStringLiteral("Select Vendor"), AppTextStyles::h3(m_dark), this), 1);
  QPushButton* close =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::mutedText(m_dark), 36, 20, this);
  connect(close, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  head->addWidget(close);
  col->addLayout(head);

  AppSearchBarOptions search;
  // The shared list may already be narrowed by an earlier search, so the box starts with the text
  // that produced it.
  search.initialQuery = container.read(vendorProvider).state().search;
  search.hintText = QStringLiteral("Search vendors by name or contact...");
  search.debounce = std::chrono::milliseconds(PickerWait::kDebounceMs);
  search.minLength = 3;
  search.isDark = m_dark;
  search.trailing = new QWidget;
  search.trailing->setFixedSize(0, 0);
  search.onSearch = [this](const QString& text) {
    // Text of spaces alone is trimmed to an empty search. The fetch runs detached, and its result
    // arrives through the provider's state, not here.
    runDetached(m_container.read(vendorProvider).fetchVendors(text.trimmed()), "VendorPicker.search");
  };
  m_search = new AppSearchBar(std::move(search), this);
  m_search->lineEdit()->setAccessibleName(QStringLiteral("Search vendors"));
  col->addWidget(m_search);

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading vendors");
  states.ringDiameter = 32;
  states.errorStyle = AppTextStyles::bodyMedium(m_dark).withColor(TextColors::error(m_dark));
  states.errorObjectName = QStringLiteral("vendorPickerError");
  states.onRetry = [this] {
    // Repeats the search held by the provider, which can differ from what is typed in the box at
    // that moment.
    runDetached(m_container.read(vendorProvider).fetchVendors(m_container.read(vendorProvider).state().search),
                "VendorPicker.retry");
  };
  m_body = new AsyncView(std::move(states), this);
  m_body->setEmptyPage(CentredColumn::build(
      m_body, {new IconView(LineIcon::building, PanelParts::mutedText(m_dark), 48),
               PanelParts::label(QStringLiteral("No active vendors found"), AppTextStyles::bodyMedium(m_dark, true),
                                 nullptr, Qt::AlignCenter)}));
  m_model = new VendorPickerModel(this);
  m_list = new QListView(m_body);
  m_list->setObjectName(QStringLiteral("vendorPickerList"));
  m_list->setAccessibleName(QStringLiteral("Vendors"));
  m_list->setModel(m_model);
  m_list->setItemDelegate(new VendorTileDelegate(m_dark, m_list));
  setUpCardList(m_list);
  connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
  connect(m_list, &QListView::activated, this, [this](const QModelIndex& index) { choose(index.row()); });
  PickerKeys::forList(m_search->lineEdit(), m_list);
  connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { checkPaging(); });
  m_body->setContentPage(m_list);
  col->addWidget(m_body, 1);

  // Must stay after the body, list and model are created, since render() uses all three. The
  // direct call fills the sheet from the state already held, without waiting for a change.
  m_vendors = container.listen(vendorProvider, [this] { render(); });
  render();
}

SelectVendorBottomSheet::~SelectVendorBottomSheet() = default;

QCoro::Task<> SelectVendorBottomSheet::show(QWidget* context, ProviderContainer& container, OnSelected onSelected) {
  OverlayOptions options;
  options.title = QStringLiteral("Select Vendor");
  options.heightFactor = 0.75;
  options.maxWidth = 720;
  auto* sheet = new SelectVendorBottomSheet(container, std::move(onSelected));
  QCoro::Task<std::optional<bool>> shown = OverlayHost::showBottomSheet<bool>(context, sheet, std::move(options));
  // Waits for the sheet to close. The bool result is dropped because the chosen vendor travels
  // through onSelected, which isn't called when the sheet is closed without a choice.
  co_await std::move(shown);
}

// A widget can be shown more than once; m_opened limits the focus and the first load to the first
// time.
void SelectVendorBottomSheet::showEvent(QShowEvent* event) {
  SurfacePanel::showEvent(event);
  if (m_opened) return;
  m_opened = true;
  m_search->lineEdit()->setFocus();
  // Only an empty shared list is loaded; a held one shows as it stands.
  if (m_container.read(vendorProvider).state().vendors.isEmpty()) {
    // The test looks at the unfiltered list, so one holding only inactive vendors counts as loaded
    // and starts no fetch.
    runDetached(m_container.read(vendorProvider).fetchVendors(QString()), "VendorPicker.open");
  }
}

int SelectVendorBottomSheet::tileCount() const { return m_model->vendorCount(); }
QString SelectVendorBottomSheet::tileTitle(int row) const { return m_model->vendorAt(row).name; }
// Uses the same helper as the delegate, so it matches the painted line before eliding. The row
// must be below tileCount().
QString SelectVendorBottomSheet::tileDetail(int row) const { return vendorDetail(m_model->vendorAt(row)); }
QString SelectVendorBottomSheet::tileInitial(int row) const { return vendorInitial(m_model->vendorAt(row)); }
QString SelectVendorBottomSheet::shownBody() const { return m_body->stateName(); }
QString SelectVendorBottomSheet::errorText() const { return m_body->errorLabel()->text(); }

void SelectVendorBottomSheet::choose(int row) {
  if (row < 0 || row >= m_model->vendorCount()) return;
  // A copy, not a reference: the callback may change the provider's state, and the render() that
  // follows would replace the model's list.
  const VendorModel chosen = m_model->vendorAt(row);
  if (m_onSelected) m_onSelected(chosen);
  OverlayHost::dismiss(this);
}

void SelectVendorBottomSheet::checkPaging() {
  QScrollBar* bar = m_list->verticalScrollBar();
  // A maximum of 0 means that there is nothing to scroll. Without that test, an empty or short
  // list would count as being at its end and ask for the next page.
  if (bar->maximum() > 0 && bar->value() >= bar->maximum() - kPagingReach) {
    runDetached(m_container.read(vendorProvider).fetchNextVendors(), "VendorPicker.next");
  }
}

void SelectVendorBottomSheet::render() {
  const VendorState& state = m_container.read(vendorProvider).state();
  QList<VendorModel> active;
  for (const VendorModel& v : state.vendors) {
    if (v.isActive) active.append(v);
  }
  // The reset in setVendors() can move the view, so the position is read before it and put back
  // after. setValue() clamps to the bar's range if the list has become shorter.
  const int scroll = m_list->verticalScrollBar()->value();
  m_model->setVendors(std::move(active), state.isLoadingMore);
  m_list->verticalScrollBar()->setValue(scroll);
  // Status is tested before the count, so a full load or an error hides rows already held, while
  // loading a next page is flagged separately and just adds a row. The empty page depends on
  // active vendors: five held with none active still shows it.
  if (state.status == VendorStatus::loading) {
    m_body->showLoading();
  } else if (state.status == VendorStatus::error) {
    m_body->showError(state.errorMessage.value_or(QStringLiteral("An error occurred while loading vendors.")));
  } else if (m_model->vendorCount() == 0) {
    m_body->showEmpty();
  } else {
    m_body->showContent();
  }
}
