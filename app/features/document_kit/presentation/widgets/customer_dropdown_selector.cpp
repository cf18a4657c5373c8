#include "features/document_kit/presentation/widgets/customer_dropdown_selector.h"

#include "features/customers/presentation/providers/customer_provider.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/anchored_floating_list.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <any>

namespace {

constexpr int kListGap = 5;
constexpr int kListMaxHeight = 280;
constexpr int kHideDelayMs = 200;

// Name in bold, the phone below it in small grey type when there is one.
class CustomerRowDelegate : public QStyledItemDelegate {
 public:
  CustomerRowDelegate(bool dark, QObject* parent) : QStyledItemDelegate(parent), m_dark(dark) {}
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    return {200, index.data(Qt::UserRole).toString().isEmpty() ? 40 : 54};
  }
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    p->save();
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected)) {
      QColor hover = Tokens::light().brand;
      hover.setAlpha(22);
      p->fillRect(option.rect, hover);
    }
    const QRect r = option.rect.adjusted(14, 6, -14, -6);
    const QString phone = index.data(Qt::UserRole).toString();
    QFont name = option.font;
    name.setPixelSize(14);
    name.setBold(true);
    p->setFont(name);
    p->setPen(PanelParts::strongText(m_dark));
    const int nameHeight = phone.isEmpty() ? r.height() : r.height() / 2 + 2;
    p->drawText(QRect(r.left(), r.top(), r.width(), nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(name).elidedText(index.data().toString(), Qt::ElideRight, r.width()));
    if (!phone.isEmpty()) {
      QFont small = option.font;
      small.setPixelSize(12);
      p->setFont(small);
      p->setPen(PanelParts::mutedText(m_dark));
      p->drawText(QRect(r.left(), r.top() + nameHeight, r.width(), r.height() - nameHeight),
                  Qt::AlignLeft | Qt::AlignVCenter, phone);
    }
    p->restore();
  }

 private:
  bool m_dark;
};

QPushButton* addRowButton(bool dark) {
  auto* b = new QPushButton(QStringLiteral("Add New Client"));
  b->setObjectName(QStringLiteral("addNewClientRow"));
  b->setIcon(LineIcons::icon(LineIcon::personPlus, Tokens::light().brand, 18));
  b->setFocusPolicy(Qt::NoFocus);
  b->setCursor(Qt::PointingHandCursor);
  b->setMinimumHeight(42);
  QColor hover = Tokens::light().brand;
  hover.setAlpha(18);
  b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 14px; border: none;"
                                  " background: transparent; color: %1; font-weight: 700; }"
                                  " QPushButton:hover { background: %2; }")
                       .arg(Tokens::light().brand.name(), hover.name(QColor::HexArgb)));
  Q_UNUSED(dark);
  return b;
}

}  // namespace

// The shared customer list as the floating list shows it, in the list's order.
class CustomerPickListModel : public QAbstractListModel {
 public:
  explicit CustomerPickListModel(QObject* parent) : QAbstractListModel(parent) {}
  void setCustomers(const QList<CustomerModel>& customers) {
    beginResetModel();
    m_customers = customers;
    endResetModel();
  }
  [[nodiscard]] const QList<CustomerModel>& customers() const { return m_customers; }
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_customers.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= m_customers.size()) return {};
    const CustomerModel& c = m_customers.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return c.customerName;
    if (role == Qt::UserRole) return c.phone;
    return {};
  }

 private:
  QList<CustomerModel> m_customers;
};

CustomerDropdownSelector::CustomerDropdownSelector(ProviderContainer& container,
                                                   std::optional<CustomerModel> selectedCustomer,
                                                   OnSelected onCustomerSelected, QWidget* parent)
    : QFrame(parent),
      m_container(container),
      m_selected(std::move(selectedCustomer)),
      m_onSelected(std::move(onCustomerSelected)),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())),
      m_model(new CustomerPickListModel(this)),
      m_hideTimer(new QTimer(this)) {
  setObjectName(QStringLiteral("customerDropdownSelector"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 14, 16, 14);
  col->setSpacing(10);
  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  m_icon = new IconView(LineIcon::person, Tokens::light().brand, 20, this);
  header->addWidget(m_icon);
  m_header = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark).withWeight(700), this);
  header->addWidget(m_header, 1);
  m_clear = PanelParts::textButton(QStringLiteral("Clear"), TextColors::error(m_dark), this);
  m_clear->setAccessibleName(QStringLiteral("Clear client"));
  header->addWidget(m_clear);
  col->addLayout(header);

  m_search = new QLineEdit(this);
  m_search->setObjectName(QStringLiteral("customerSearchField"));
  m_search->setPlaceholderText(QStringLiteral("Search client by name, phone, email, ID, passport..."));
  m_search->setAccessibleName(QStringLiteral("Search client"));
  m_search->addAction(LineIcons::icon(LineIcon::search, PanelParts::mutedText(m_dark), 16), QLineEdit::LeadingPosition);
  m_search->setMinimumHeight(42);
  m_search->setStyleSheet(PanelParts::inputStyle(m_dark));
  m_search->installEventFilter(this);
  col->addWidget(m_search);
  m_phone = PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark, true), this);
  col->addWidget(m_phone);

  m_hideTimer->setSingleShot(true);
  m_hideTimer->setInterval(kHideDelayMs);
  connect(m_hideTimer, &QTimer::timeout, this, [this] { hideList(); });
  // While the list shows, a dialog or sheet opening over the page closes it.
  m_overlayCheck = new QTimer(this);
  m_overlayCheck->setInterval(100);
  connect(m_overlayCheck, &QTimer::timeout, this, [this] {
    const OverlayHost* host = OverlayHost::of(this);
    if (host && host->count() > 0) hideList();
  });
  connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) { fetch(text); });
  connect(m_clear, &QPushButton::clicked, this, [this] {
    m_search->clear();
    if (m_onSelected) m_onSelected(std::nullopt);
    setSelectedCustomer(std::nullopt);
    fetch(QString());
  });
  m_customers = container.listen(customerProvider, [this] { refreshList(); });
  if (m_selected) m_search->setText(m_selected->customerName);
  refreshCard();
  refreshList();
  QTimer::singleShot(0, this, [this] { fetch(QString()); });
}

CustomerDropdownSelector::~CustomerDropdownSelector() {
  m_search->removeEventFilter(this);
  delete m_list.data();
}

void CustomerDropdownSelector::fetch(const QString& search) {
  runDetached(m_container.read(customerProvider).fetchCustomers(search), "CustomerDropdownSelector.fetch");
}

void CustomerDropdownSelector::setSelectedCustomer(const std::optional<CustomerModel>& customer) {
  const QString before = m_selected ? m_selected->id : QString();
  const QString after = customer ? customer->id : QString();
  const bool changed = before != after || m_selected.has_value() != customer.has_value();
  m_selected = customer;
  if (changed) m_search->setText(customer ? customer->customerName : QString());
  refreshCard();
}

void CustomerDropdownSelector::refreshCard() {
  const bool chosen = m_selected.has_value();
  m_header->setText(chosen ? QStringLiteral("Selected Client") : QStringLiteral("Select Client"));
  PanelParts::showWhen(m_clear, chosen);
  PanelParts::showWhen(m_phone, chosen);
  if (chosen) {
    m_phone->setText(QStringLiteral("Phone: ") +
                     (m_selected->phone.isEmpty() ? QStringLiteral("N/A") : m_selected->phone));
  }
  m_icon->setColor(chosen ? Tokens::light().brand : TextColors::error(m_dark));
  QColor border = chosen ? PanelParts::neutralBorder(m_dark) : TextColors::error(m_dark);
  if (!chosen) border.setAlphaF(0.5);
  setStyleSheet(QStringLiteral("QFrame#customerDropdownSelector { background: %1; border: %2px solid %3;"
                               " border-radius: 14px; }")
                    .arg(PanelParts::surface(m_dark).name(), chosen ? QStringLiteral("1") : QStringLiteral("1.5"),
                         border.name(QColor::HexArgb)));
}

bool CustomerDropdownSelector::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_search) {
    if (event->type() == QEvent::FocusIn) {
      m_hideTimer->stop();
      showList();
    } else if (event->type() == QEvent::FocusOut) {
      m_hideTimer->start();
    }
  }
  return QFrame::eventFilter(watched, event);
}

void CustomerDropdownSelector::showList() {
  // The list floats in the window above the page: never while a dialog or
  // sheet lies over the page.
  const OverlayHost* host = OverlayHost::of(this);
  if (m_list || (host && host->count() > 0)) return;
  auto* list = new AnchoredFloatingList(this, height() + kListGap, kListMaxHeight, width());
  list->setAccessibleName(QStringLiteral("Clients"));
  m_addRow = addRowButton(m_dark);
  connect(m_addRow, &QPushButton::clicked, this,
          [this] { runDetached(addNewClient(QPointer<CustomerDropdownSelector>(this)), "CustomerDropdown.add"); });
  list->addHeader(m_addRow);
  list->addHeader(PanelParts::divider(m_dark, nullptr));
  QListView* view = list->listView();
  view->setObjectName(QStringLiteral("customerPickList"));
  view->setFocusPolicy(Qt::NoFocus);
  view->setMouseTracking(true);
  view->setModel(m_model);
  view->setItemDelegate(new CustomerRowDelegate(m_dark, view));
  connect(view, &QListView::clicked, this, [this](const QModelIndex& index) { pickRow(index.row()); });
  auto* state = new QWidget;
  auto* stateCol = new QVBoxLayout(state);
  stateCol->setContentsMargins(14, 12, 14, 12);
  auto* spinner = new ProgressRing(QStringLiteral("Loading clients"), 24, Tokens::light().brand, state);
  stateCol->addWidget(spinner, 0, Qt::AlignHCenter);
  auto* text = PanelParts::label(QStringLiteral("No clients found"), AppTextStyles::bodyMedium(m_dark, true), state,
                                 Qt::AlignCenter);
  stateCol->addWidget(text);
  list->addBelowList(state);
  m_spinner = spinner;
  m_stateText = text;
  m_list = list;
  m_overlayCheck->start();
  refreshList();
  list->show();
  list->raise();
}

void CustomerDropdownSelector::hideList() {
  m_hideTimer->stop();
  m_overlayCheck->stop();
  if (!m_list) return;
  AnchoredFloatingList* list = m_list.data();
  m_list = nullptr;
  list->hide();
  // Out of the window at once: until it is deleted, a move of the card must not
  // bring it back (it follows its card while it has a parent).
  list->setParent(nullptr);
  list->deleteLater();
}

void CustomerDropdownSelector::refreshList() {
  const CustomerState& state = m_container.read(customerProvider).state();
  if (state.customers != m_model->customers()) m_model->setCustomers(state.customers);
  if (!m_list) return;
  const bool empty = state.customers.isEmpty();
  const bool loading = empty && state.status == CustomerStatus::loading;
  PanelParts::showWhen(m_spinner, loading);
  PanelParts::showWhen(m_stateText, empty && !loading);
  m_spinner->parentWidget()->setVisible(empty);
  m_list->listView()->setVisible(!empty);
  m_list->relayout();
}

QStringList CustomerDropdownSelector::shownNames() const {
  QStringList names;
  for (const CustomerModel& c : m_model->customers()) names << c.customerName;
  return names;
}

void CustomerDropdownSelector::pickRow(int row) {
  if (row < 0 || row >= m_model->customers().size()) return;
  const CustomerModel picked = m_model->customers().at(row);
  m_search->setText(picked.customerName);
  m_selected = picked;
  refreshCard();
  hideList();
  m_search->clearFocus();
  if (m_onSelected) m_onSelected(picked);
}

QCoro::Task<> CustomerDropdownSelector::addNewClient(QPointer<CustomerDropdownSelector> self) {
  if (!self) co_return;
  self->hideList();
  self->m_search->clearFocus();
  AppRouter* router = AppRouter::of(self);
  if (!router) co_return;
  QVariantMap extra;
  extra.insert(QStringLiteral("returnCreated"), true);
  QCoro::Task<std::any> pushed = router->push(QStringLiteral("/customers/create"), std::any(extra));
  const std::any result = co_await std::move(pushed);
  if (!self) co_return;
  const auto* created = std::any_cast<CustomerModel>(&result);
  if (!created) co_return;
  const CustomerModel customer = *created;
  self->m_search->setText(customer.customerName);
  self->m_selected = customer;
  self->refreshCard();
  if (self->m_onSelected) self->m_onSelected(customer);
  self->fetch(QString());
}
