#include "features/pos/presentation/widgets/customer/pos_customer_dropdown_field.h"

#include "features/customers/presentation/providers/customer_provider.h"
#include "features/pos/domain/services/pos_customer_candidates.h"
#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/providers/pos_focus_controller.h"
#include "features/pos/presentation/widgets/customer/pos_customer_candidate_model.h"
#include "features/pos/presentation/widgets/customer/pos_customer_picker_modal.h"
#include "features/pos/presentation/widgets/customer/pos_customer_row_delegate.h"
#include "features/pos/presentation/widgets/customer/quick_add_customer_dialog.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/accessible_adoption.h"
#include "core/widgets/anchored_floating_list.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"

#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kPosCustomerDropdownFieldHeight = 44;
constexpr int kClearSize = 28;

QString quoted(const QString& text) { return QStringLiteral("\"") + text + QStringLiteral("\""); }

// A full-width flat row of the list (walk-in, quick add): a real button that
// keeps the focus in the search box.
QPushButton* listRow(const QString& text, bool dark, bool bold, const QColor& color) {
  auto* b = new QPushButton(PanelParts::shownText(text));
  b->setFocusPolicy(Qt::NoFocus);
  b->setCursor(Qt::PointingHandCursor);
  b->setMinimumHeight(40);
  QColor hover = Tokens::light().brand;
  hover.setAlpha(18);
  b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 14px; border: none;"
                                  " background: transparent; color: %1; font-weight: %2; }"
                                  " QPushButton:hover { background: %3; }")
                       .arg(color.name(QColor::HexArgb), bold ? QStringLiteral("700") : QStringLiteral("500"),
                            hover.name(QColor::HexArgb)));
  Q_UNUSED(dark);
  return b;
}

// Read as a combo box: the customer (or the walk-in text) its value, expanded
// while the suggestion list is open.
class PosCustomerFieldAccessible : public QAccessibleWidget {
 public:
  explicit PosCustomerFieldAccessible(PosCustomerDropdownField* field)
      : QAccessibleWidget(field, QAccessible::ComboBox) {}
  [[nodiscard]] QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return field()->text();
    return QAccessibleWidget::text(t);
  }
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = field()->isOverlayOpen();
    state.collapsed = !state.expanded;
    return state;
  }

 private:
  [[nodiscard]] PosCustomerDropdownField* field() const { return static_cast<PosCustomerDropdownField*>(widget()); }
};

}  // namespace

PosCustomerDropdownField::PosCustomerDropdownField(ProviderContainer& container, bool useModalPicker, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_useModalPicker(useModalPicker),
      m_model(new PosCustomerCandidateModel(container, this)),
      m_clear(new QPushButton(this)),
      m_focusCheck(new QTimer(this)) {
  setObjectName(QStringLiteral("posCustomerField"));
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setAccessibleName(QStringLiteral("Customer"));
  AccessibleAdoption::adopt(new PosCustomerFieldAccessible(this));
  setMinimumHeight(kPosCustomerDropdownFieldHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  m_clear->setObjectName(QStringLiteral("posCustomerClear"));
  m_clear->setFocusPolicy(Qt::NoFocus);
  m_clear->setFixedSize(kClearSize, kClearSize);
  m_clear->setToolTip(QStringLiteral("Clear customer"));
  m_clear->setAccessibleName(QStringLiteral("Clear customer"));
  m_clear->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
  connect(m_clear, &QPushButton::clicked, this, [this] {
    m_container.read(cartNotifierProvider).setCustomer(std::nullopt);
    if (m_overlay) {
      m_searchText.clear();
      dropFocus();
      hideOverlay();
    }
  });
  m_focusCheck->setSingleShot(true);
  m_focusCheck->setInterval(kFocusCheckMs);
  connect(m_focusCheck, &QTimer::timeout, this, [this] {
    if (!hasFocus() && !(m_search && m_search->hasFocus())) hideOverlay();
  });

  // A directory page or a cache change arriving while the list is open.
  connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
    if (m_overlay) updateOverlay();
  });
  m_cartSub = m_container.listen(cartNotifierProvider, [this] { refreshText(); });
  refreshText();

  PosFocusController& focus = m_container.read(posFocusControllerProvider);
  focus.registerTarget(PosFocusTarget::customer, this);
  // Every POS action that closes all overlays closes this list too; for a
  // field that is gone the wrapper only runs the hook it wrapped.
  std::function<void()> previous = focus.onCloseOverlays;
  QPointer<PosCustomerDropdownField> self(this);
  focus.onCloseOverlays = [previous, self] {
    if (previous) previous();
    if (self) self->hideOverlay();
  };
  QTimer::singleShot(0, this, [this] { refreshDirectory(); });
}

PosCustomerDropdownField::~PosCustomerDropdownField() { delete m_overlay.data(); }

bool PosCustomerDropdownField::isOverlayOpen() const { return m_overlay != nullptr; }
AnchoredFloatingList* PosCustomerDropdownField::overlay() const { return m_overlay.data(); }
QLineEdit* PosCustomerDropdownField::overlaySearch() const { return m_search.data(); }
QPushButton* PosCustomerDropdownField::walkInRow() const { return m_walkIn.data(); }
QLabel* PosCustomerDropdownField::emptyText() const { return m_emptyText.data(); }
QPushButton* PosCustomerDropdownField::emptyQuickAdd() const { return m_emptyQuickAdd.data(); }
QPushButton* PosCustomerDropdownField::footerQuickAdd() const { return m_footer.data(); }

QSize PosCustomerDropdownField::sizeHint() const { return {280, kPosCustomerDropdownFieldHeight}; }

void PosCustomerDropdownField::refreshDirectory() {
  runDetached(m_container.read(customerProvider).fetchCustomers(), "pos.customerField.refresh");
}

void PosCustomerDropdownField::refreshText() {
  const std::optional<PosCustomer>& customer = m_container.read(cartNotifierProvider).state().customer;
  const QString text = pos_customers::displayText(customer);
  const bool has = customer.has_value();
  if (text == m_text && has == m_hasCustomer) return;
  m_text = text;
  m_hasCustomer = has;
  setAccessibleDescription(m_text);
  QAccessibleValueChangeEvent changed(this, m_text);
  QAccessible::updateAccessibility(&changed);
  m_clear->setVisible(has);
  m_clear->setIcon(LineIcons::icon(LineIcon::close, PanelParts::mutedText(PanelParts::isDark(this)), 16));
  update();
}

bool PosCustomerDropdownField::pageIsOnTop() const {
  // Any dialog or sheet, the phone layout's cart sheet holding this field
  // included, lies above the page: the list (a child of the window) would open
  // under it, so it stays shut; a click still opens the picker.
  OverlayHost* host = OverlayHost::of(this);
  return !host || host->count() == 0;
}

void PosCustomerDropdownField::dropFocus() {
  if (m_search && m_search->hasFocus()) m_search->clearFocus();
  if (hasFocus()) clearFocus();
}

void PosCustomerDropdownField::scheduleFocusCheck() { m_focusCheck->start(); }

void PosCustomerDropdownField::showOverlay() {
  if (m_overlay || !isVisible() || !pageIsOnTop()) return;
  refreshDirectory();
  const bool dark = PanelParts::isDark(this);
  auto* list = new AnchoredFloatingList(this, kListOffset, kListMaxHeight, kFallbackWidth);
  list->setAccessibleName(QStringLiteral("Customer suggestions"));
  auto* searchBox = new QWidget;
  auto* searchRow = new QHBoxLayout(searchBox);
  searchRow->setContentsMargins(8, 8, 8, 6);
  auto* search = new QLineEdit;
  search->setObjectName(QStringLiteral("posCustomerSearch"));
  search->setPlaceholderText(QStringLiteral("Search customer by name or phone..."));
  search->setAccessibleName(QStringLiteral("Search customer by name or phone..."));
  search->setClearButtonEnabled(true);
  search->setStyleSheet(PanelParts::inputStyle(dark));
  search->setText(m_searchText);
  search->installEventFilter(this);
  searchRow->addWidget(search);
  list->addHeader(searchBox);
  auto* walkIn = listRow(QStringLiteral("Walk-in Customer (Default)"), dark, false, PanelParts::strongText(dark));
  walkIn->setObjectName(QStringLiteral("posCustomerWalkIn"));
  connect(walkIn, &QPushButton::clicked, this, [this] { chooseRow(-1); });
  list->addHeader(walkIn);

  QListView* view = list->listView();
  view->setObjectName(QStringLiteral("posCustomerSuggestions"));
  view->setAccessibleName(QStringLiteral("Customers"));
  view->setFocusPolicy(Qt::NoFocus);
  view->setModel(m_model);
  view->setItemDelegate(new PosCustomerRowDelegate(PosCustomerRowDelegate::Look::suggestion, view));
  connect(view, &QListView::clicked, this, [this](const QModelIndex& index) { chooseRow(index.row()); });

  auto* empty = new QWidget;
  auto* emptyColumn = new QVBoxLayout(empty);
  emptyColumn->setContentsMargins(14, 10, 14, 10);
  auto* emptyText = new QLabel;
  emptyText->setObjectName(QStringLiteral("posCustomerEmpty"));
  emptyText->setWordWrap(true);
  emptyText->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(PanelParts::mutedText(dark).name()));
  emptyColumn->addWidget(emptyText);
  auto* emptyAdd = PanelParts::outlinedButton(QString(), Tokens::light().brand, Tokens::light().brand, nullptr);
  emptyAdd->setObjectName(QStringLiteral("posCustomerEmptyQuickAdd"));
  emptyAdd->setFocusPolicy(Qt::NoFocus);
  connect(emptyAdd, &QPushButton::clicked, this, [this] { openQuickAdd(pos_customers::Query::of(m_searchText).text); });
  emptyColumn->addWidget(emptyAdd, 0, Qt::AlignLeft);
  list->addBelowList(empty);
  list->addFooter(PanelParts::divider(dark, nullptr));
  auto* footer = listRow(QStringLiteral("+ Quick Add New Customer"), dark, true, Tokens::light().brand);
  footer->setObjectName(QStringLiteral("posCustomerFooterQuickAdd"));
  connect(footer, &QPushButton::clicked, this, [this] { openQuickAdd(m_searchText.trimmed()); });
  list->addFooter(footer);

  m_overlay = list;
  m_search = search;
  m_walkIn = walkIn;
  m_emptyText = emptyText;
  m_emptyQuickAdd = emptyAdd;
  m_footer = footer;
  connect(search, &QLineEdit::textChanged, this, [this](const QString& text) {
    m_searchText = text;
    updateOverlay();
  });
  updateOverlay();
  update();
  QTimer::singleShot(0, search, [search] {
    if (search->isVisible() && search->focusPolicy() != Qt::NoFocus) search->setFocus(Qt::OtherFocusReason);
  });
}

void PosCustomerDropdownField::updateOverlay() {
  if (!m_overlay) return;
  m_model->setSearch(m_searchText);
  const std::optional<PosCustomer>& customer = m_container.read(cartNotifierProvider).state().customer;
  const bool walkInSelected = !customer || customer->serverId.isEmpty();
  const bool dark = PanelParts::isDark(this);
  QColor tint = Tokens::light().brand;
  tint.setAlpha(walkInSelected ? 34 : 18);
  m_walkIn->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 14px; border: none;"
                                         " background: %1; color: %2; font-weight: %3; }"
                                         " QPushButton:hover { background: %4; }")
                              .arg(walkInSelected ? tint.name(QColor::HexArgb) : QStringLiteral("transparent"),
                                   PanelParts::strongText(dark).name(),
                                   walkInSelected ? QStringLiteral("700") : QStringLiteral("500"),
                                   tint.name(QColor::HexArgb)));
  m_walkIn->setProperty("selected", walkInSelected);
  m_walkIn->setAccessibleDescription(walkInSelected ? QStringLiteral("Selected") : QString());
  const bool none = m_model->rowCount() == 0;
  const QString query = pos_customers::Query::of(m_searchText).text;
  m_emptyText->setText(query.isEmpty() ? QStringLiteral("No customers saved yet")
                                       : QStringLiteral("No customer found for ") + quoted(query));
  m_emptyQuickAdd->setText(PanelParts::shownText(QStringLiteral("Quick Add ") + quoted(query)));
  m_emptyText->parentWidget()->setVisible(none);
  m_emptyQuickAdd->setVisible(none && !query.isEmpty());
  m_overlay->relayout();
}

void PosCustomerDropdownField::hideOverlay() {
  m_focusCheck->stop();
  if (!m_overlay) return;
  AnchoredFloatingList* list = m_overlay.data();
  m_overlay = nullptr;
  list->hide();
  list->deleteLater();
  update();
}

void PosCustomerDropdownField::chooseRow(int row) {
  CartNotifier& cart = m_container.read(cartNotifierProvider);
  if (row < 0) {
    cart.setCustomer(std::nullopt);
  } else {
    cart.setCustomer(m_model->customerAt(row));
  }
  m_searchText.clear();
  dropFocus();
  hideOverlay();
}

void PosCustomerDropdownField::openQuickAdd(const QString& prefill) {
  hideOverlay();
  dropFocus();
  runDetached(QuickAddCustomerDialog::show(this, m_container, prefill), "pos.customerField.quickAdd");
}

void PosCustomerDropdownField::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  if (m_useModalPicker) {
    runDetached(PosCustomerPickerModal::show(this, m_container), "pos.customerField.picker");
    return;
  }
  if (m_overlay) {
    dropFocus();
    hideOverlay();
  } else {
    setFocus(Qt::MouseFocusReason);
    showOverlay();
  }
}

void PosCustomerDropdownField::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Down:
      showOverlay();
      if (m_search) m_search->setFocus(Qt::OtherFocusReason);
      event->accept();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void PosCustomerDropdownField::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (pageIsOnTop()) {
    showOverlay();
  } else {
    hideOverlay();
  }
  update();
}

void PosCustomerDropdownField::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  scheduleFocusCheck();
  update();
}

bool PosCustomerDropdownField::eventFilter(QObject* watched, QEvent* event) {
  if (m_search && watched == m_search.data()) {
    if (event->type() == QEvent::FocusOut && !hasFocus()) scheduleFocusCheck();
    if (event->type() == QEvent::KeyPress && m_overlay) {
      // Up and Down move through the rows, Enter takes the current one.
      auto* key = static_cast<QKeyEvent*>(event);
      QListView* view = m_overlay->listView();
      const int rows = m_model->rowCount();
      const int current = view->currentIndex().isValid() ? view->currentIndex().row() : -1;
      if (key->key() == Qt::Key_Down && rows > 0) {
        view->setCurrentIndex(m_model->index(std::min(rows - 1, current + 1)));
        return true;
      }
      if (key->key() == Qt::Key_Up && rows > 0) {
        view->setCurrentIndex(m_model->index(std::max(0, current - 1)));
        return true;
      }
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && current >= 0) {
        chooseRow(current);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void PosCustomerDropdownField::paintEvent(QPaintEvent*) {
  const bool dark = PanelParts::isDark(this);
  const QColor brand = Tokens::light().brand;
  const bool open = m_overlay != nullptr;
  const bool focused = hasFocus() || (m_search && m_search->hasFocus());
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
  QPainterPath path;
  path.addRoundedRect(box, 10, 10);
  if (focused) {
    QColor glow = brand;
    glow.setAlpha(50);
    p.setPen(QPen(glow, 4));
    p.drawPath(path);
  }
  QColor fill = PanelParts::fieldFill(dark);
  p.fillPath(path, fill);
  if (m_hasCustomer) {
    QColor tint = brand;
    tint.setAlpha(dark ? 40 : 20);
    p.fillPath(path, tint);
  }
  const bool emphasised = open || focused || m_hasCustomer;
  p.setPen(QPen(emphasised ? brand : PanelParts::neutralBorder(dark), emphasised ? 1.5 : 1));
  p.drawPath(path);
  const QColor iconColor = m_hasCustomer ? brand : PanelParts::mutedText(dark);
  LineIcons::paint(p, LineIcon::person, QRectF(box.left() + 10, box.center().y() - 9, 18, 18), iconColor);
  const int trailing = kClearSize + 8;
  const QRect textRect(static_cast<int>(box.left()) + 36, 0, width() - 36 - trailing - 6, height());
  QFont f = font();
  f.setPixelSize(14);
  f.setWeight(m_hasCustomer ? QFont::DemiBold : QFont::Normal);
  p.setFont(f);
  p.setPen(m_hasCustomer ? PanelParts::strongText(dark) : PanelParts::mutedText(dark));
  p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(f).elidedText(m_text, Qt::ElideRight, textRect.width()));
  if (!m_hasCustomer) {
    LineIcons::paint(p, open ? LineIcon::chevronUp : LineIcon::chevronDown,
                     QRectF(width() - trailing + 4, box.center().y() - 8, 16, 16), PanelParts::mutedText(dark));
  }
}

void PosCustomerDropdownField::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_clear->move(width() - kClearSize - 8, (height() - kClearSize) / 2);
}
