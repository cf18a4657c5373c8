/*
 * Paints the closed customer field and runs the suggestion list below it, using a SearchPicker for
 * the search box, the popup and the picking. Typed text goes through source.query to the candidate
 * model, whose rows come back as the picker's results. A picked row is written to the cart, and
 * the cart listener then refreshes the field's text, so the choice itself lives in the cart. Focus
 * opens the list, and losing it starts a short timer that closes the list unless the field or its
 * search box has the focus by then. In modal mode a click opens the picker sheet instead.
 */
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
#include "core/widgets/search_picker.h"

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
    // The value is the text of the field, while the name and the other texts come from the
    // widget's own accessible properties.
    if (t == QAccessible::Value) return field()->text();
    return QAccessibleWidget::text(t);
  }
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = field()->isOverlayOpen();
    // The two states are kept opposite, as a screen reader expects of something expandable.
    state.collapsed = !state.expanded;
    return state;
  }

 private:
  // The cast holds because the constructor accepts no other kind of widget.
  [[nodiscard]] PosCustomerDropdownField* field() const { return static_cast<PosCustomerDropdownField*>(widget()); }
};

}  // namespace

// The candidates as the picker asks for them: filtered where they are held,
// so the answer is ready at once.
static QCoro::Task<QList<PosCustomer>> posCustomerFieldRows(QList<PosCustomer> rows) { co_return rows; }

// m_picker stays null until its source has been put together below, so no code that asks whether
// the list is open may run before that.
PosCustomerDropdownField::PosCustomerDropdownField(ProviderContainer& container, bool useModalPicker, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_useModalPicker(useModalPicker),
      m_model(new PosCustomerCandidateModel(container, this)),
      m_clear(new QPushButton(this)),
      m_focusCheck(new QTimer(this)),
      m_picker(nullptr) {
  setObjectName(QStringLiteral("posCustomerField"));
  // Tab alone gives the focus; mouseReleaseEvent sets it by hand. With click focus, the press
  // would open the list through focusInEvent and the release would then find it open and close it.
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
  // The cart is cleared in either case; the search text and the focus need care just while the
  // list is open.
  connect(m_clear, &QPushButton::clicked, this, [this] {
    m_container.read(cartNotifierProvider).setCustomer(std::nullopt);
    if (isOverlayOpen()) {
      m_picker->clear();
      dropFocus();
      hideOverlay();
    }
  });
  m_focusCheck->setSingleShot(true);
  m_focusCheck->setInterval(kFocusCheckMs);
  // Moving between the field and the search box leaves one before it enters the other. Checking
  // after a delay lets that move finish, so it does not close the list.
  connect(m_focusCheck, &QTimer::timeout, this, [this] {
    if (!hasFocus() && !m_picker->searchField()->hasFocus()) hideOverlay();
  });

  PickerSource<PosCustomer> source;
  PosCustomerCandidateModel* model = m_model;
  bool* asking = &m_asking;
  source.query = [model, asking](QString query) {
    *asking = true;
    // setSearch resets the model before it returns, and the modelReset handler below would refresh
    // the picker in the middle of its own query. The flag around this call holds that back.
    model->setSearch(query);
    *asking = false;
    QList<PosCustomer> rows;
    rows.reserve(model->rowCount());
    // The customers are copied out, so a later rebuild of the model does not alter the answer the
    // picker already holds.
    for (int row = 0; row < model->rowCount(); ++row) rows.append(model->customerAt(row));
    return posCustomerFieldRows(std::move(rows));
  };
  source.text = [](const PosCustomer& c) { return c.name; };
  source.detail = [](const PosCustomer& c) { return pos_customers::subtitle(c); };
  source.paint = [this](QPainter& painter, const QRect& rect, const PosCustomer& c, const PickerRowLook& look) {
    // Read from the cart at paint time, so a repaint is enough to move the selection mark and the
    // rows need not be asked for again.
    const std::optional<PosCustomer>& chosen = m_container.read(cartNotifierProvider).state().customer;
    PosCustomerRowLook row;
    // Two empty ids do not count as a match, the same rule as in the candidate model.
    row.selected = chosen && !chosen->serverId.isEmpty() && chosen->serverId == c.serverId;
    row.current = look.current;
    row.dark = look.isDark;
    paintPosCustomerRow(painter, rect, font(), c.name, pos_customers::subtitle(c), row);
  };
  source.answersAtOnce = true;
  source.showsEmptyRow = false;  // the list's own row says so, with quick add
  source.rowHeight = 52;
  m_picker = new SearchPicker<PosCustomer>(std::move(source), QStringLiteral("Customers"), this);
  m_picker->hostListUnder(this, kListOffset, kFallbackWidth);
  QLineEdit* search = m_picker->searchField();
  search->setObjectName(QStringLiteral("posCustomerSearch"));
  search->setPlaceholderText(QStringLiteral("Search customer by name or phone..."));
  search->setAccessibleName(QStringLiteral("Search customer by name or phone..."));
  search->setMinimumHeight(0);  // as high as its text, under the field's own 44
  // The filter watches the search box for a lost focus and for Escape, neither of which reaches
  // this widget's own handlers.
  search->installEventFilter(this);
  m_picker->setOnPicked([this](const PosCustomer& customer) {
    m_container.read(cartNotifierProvider).setCustomer(customer);
    dropFocus();
  });
  // The walk-in, empty and quick-add rows are built at every opening, in the theme of that moment.
  connect(m_picker, &SearchPickerBase::opened, this, [this] { buildListRows(); });
  connect(m_picker, &SearchPickerBase::rowsUpdated, this, [this] { updateOverlay(); });
  // However the list was closed, a pending focus check is dropped and the field is repainted in
  // its closed look.
  connect(m_picker, &SearchPickerBase::closed, this, [this] {
    m_focusCheck->stop();
    update();
  });

  // A directory page or a cache change arriving while the list is open.
  connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
    // Resets caused by the picker's own query are skipped, since it receives those rows as its
    // answer.
    if (!m_asking) m_picker->refresh();
  });
  // The cart can also change from elsewhere, so the closed text and the walk-in mark of an open
  // list both follow it.
  m_cartSub = m_container.listen(cartNotifierProvider, [this] {
    refreshText();
    if (isOverlayOpen()) updateOverlay();
  });
  refreshText();

  PosFocusController& focus = m_container.read(posFocusControllerProvider);
  focus.registerTarget(PosFocusTarget::customer, this);
  // Every POS action that closes all overlays closes this list too; for a
  // field that is gone the wrapper only runs the hook it wrapped.
  std::function<void()> previous = focus.onCloseOverlays;
  QPointer<PosCustomerDropdownField> self(this);
  // The hook found here is kept and runs first, so hooks set earlier still work.
  focus.onCloseOverlays = [previous, self] {
    if (previous) previous();
    if (self) self->hideOverlay();
  };
  // Put off to the event loop so the constructor is done first; with this as its context, the call
  // is dropped if the field is destroyed before then.
  QTimer::singleShot(0, this, [this] { refreshDirectory(); });
}

PosCustomerDropdownField::~PosCustomerDropdownField() {
  m_focusCheck->stop();
  // Removed before the list closes, so a focus change during closing does not come back into
  // eventFilter and start the timer again.
  m_picker->searchField()->removeEventFilter(this);
  m_picker->close();
}

bool PosCustomerDropdownField::isOverlayOpen() const { return m_picker->isOpen(); }
AnchoredFloatingList* PosCustomerDropdownField::overlay() const { return m_picker->popup(); }
// Null while the list is shut, although the search box itself exists as long as the picker does.
QLineEdit* PosCustomerDropdownField::overlaySearch() const {
  return m_picker->isOpen() ? m_picker->searchField() : nullptr;
}
QPushButton* PosCustomerDropdownField::walkInRow() const { return m_walkIn.data(); }
QLabel* PosCustomerDropdownField::emptyText() const { return m_emptyText.data(); }
QPushButton* PosCustomerDropdownField::emptyQuickAdd() const { return m_emptyQuickAdd.data(); }
QPushButton* PosCustomerDropdownField::footerQuickAdd() const { return m_footer.data(); }
QString PosCustomerDropdownField::searchText() const { return m_picker->searchField()->text(); }

QSize PosCustomerDropdownField::sizeHint() const { return {280, kPosCustomerDropdownFieldHeight}; }

void PosCustomerDropdownField::refreshDirectory() {
  // Nothing waits for the fetch. A new page reaches an open list by way of the provider, the
  // model's rebuild and its modelReset signal.
  runDetached(m_container.read(customerProvider).fetchCustomers(), "pos.customerField.refresh");
}

void PosCustomerDropdownField::refreshText() {
  const std::optional<PosCustomer>& customer = m_container.read(cartNotifierProvider).state().customer;
  const QString text = pos_customers::displayText(customer);
  const bool has = customer.has_value();
  // Runs on any cart change, so this stops a changed quantity, for example, from being announced
  // as a new customer. Presence is compared besides the text because it decides the clear button
  // and the tint.
  if (text == m_text && has == m_hasCustomer) return;
  m_text = text;
  m_hasCustomer = has;
  setAccessibleDescription(m_text);
  // Tells screen readers about the new value, which would otherwise go unnoticed because the field
  // paints its text itself.
  QAccessibleValueChangeEvent changed(this, m_text);
  QAccessible::updateAccessibility(&changed);
  m_clear->setVisible(has);
  m_clear->setIcon(LineIcons::icon(LineIcon::close, PanelParts::mutedText(Tokens::of(this).isDark), 16));
  update();
}

bool PosCustomerDropdownField::pageIsOnTop() const {
  // Any dialog or sheet, the phone layout's cart sheet holding this field
  // included, lies above the page: the list (a child of the window) would open
  // under it, so it stays shut; a click still opens the picker.
  OverlayHost* host = OverlayHost::of(this);
  // A window without an overlay host counts as having nothing above the page.
  return !host || host->count() == 0;
}

// Qt passes the focus on when a focused widget is hidden, and focus arriving at this field opens
// the list. The clear button, the walk-in choice and the closing click therefore call this before
// hideOverlay.
void PosCustomerDropdownField::dropFocus() {
  QLineEdit* search = m_picker->searchField();
  if (search->hasFocus()) search->clearFocus();
  if (hasFocus()) clearFocus();
}

void PosCustomerDropdownField::scheduleFocusCheck() { m_focusCheck->start(); }

void PosCustomerDropdownField::showOverlay() {
  // Focus, key and mouse handlers may ask for the same opening one after another; these checks let
  // just the first one through.
  if (isOverlayOpen() || !isVisible() || !pageIsOnTop()) return;
  // The list opens with the customers already held, and the fetched page is merged in when it
  // arrives.
  refreshDirectory();
  m_picker->searchField()->setStyleSheet(PanelParts::inputStyle(Tokens::of(this).isDark));
  m_picker->open();
  update();
  QLineEdit* search = m_picker->searchField();
  // Often called from within focusInEvent, so moving the focus waits until that event is over. The
  // list may have closed meanwhile, hence the check for visibility.
  QTimer::singleShot(0, search, [search] {
    if (search->isVisible() && search->focusPolicy() != Qt::NoFocus) search->setFocus(Qt::OtherFocusReason);
  });
}

void PosCustomerDropdownField::buildListRows() {
  AnchoredFloatingList* list = m_picker->popup();
  if (!list) return;
  const bool dark = Tokens::of(this).isDark;
  list->setAccessibleName(QStringLiteral("Customer suggestions"));
  m_picker->searchField()->show();
  auto* walkIn = listRow(QStringLiteral("Walk-in Customer (Default)"), dark, false, PanelParts::strongText(dark));
  walkIn->setObjectName(QStringLiteral("posCustomerWalkIn"));
  // -1 lies outside the results, which chooseRow takes as the walk-in customer.
  connect(walkIn, &QPushButton::clicked, this, [this] { chooseRow(-1); });
  list->addHeader(walkIn);
  list->listView()->setObjectName(QStringLiteral("posCustomerSuggestions"));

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
  // Passes the same query text that updateOverlay shows in this button's label. The footer button
  // passes the typed text, trimmed. Both read the search box at the click, not when the rows are
  // built.
  connect(emptyAdd, &QPushButton::clicked, this, [this] { openQuickAdd(pos_customers::Query::of(searchText()).text); });
  emptyColumn->addWidget(emptyAdd, 0, Qt::AlignLeft);
  list->addBelowList(empty);
  list->addFooter(PanelParts::divider(dark, nullptr));
  auto* footer = listRow(QStringLiteral("+ Quick Add New Customer"), dark, true, Tokens::light().brand);
  footer->setObjectName(QStringLiteral("posCustomerFooterQuickAdd"));
  connect(footer, &QPushButton::clicked, this, [this] { openQuickAdd(searchText().trimmed()); });
  list->addFooter(footer);

  // Stored before updateOverlay runs, because it returns at once while the walk-in row or the
  // empty text is unset.
  m_walkIn = walkIn;
  m_emptyText = emptyText;
  m_emptyQuickAdd = emptyAdd;
  m_footer = footer;
  updateOverlay();
}

void PosCustomerDropdownField::updateOverlay() {
  AnchoredFloatingList* list = m_picker->popup();
  if (!list || !m_walkIn || !m_emptyText) return;
  const std::optional<PosCustomer>& customer = m_container.read(cartNotifierProvider).state().customer;
  // A customer without a server id counts as walk-in here, which fits the rows' painting, where
  // such a customer marks none.
  const bool walkInSelected = !customer || customer->serverId.isEmpty();
  const bool dark = Tokens::of(this).isDark;
  QColor tint = Tokens::light().brand;
  // The hover colour uses the same tint, so a selected row looks the same under the pointer and an
  // unselected one gets the fainter 18.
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
  // No results count as none only once the picker has stopped asking, so the empty text does not
  // flash up during a query.
  const bool none = m_picker->results().isEmpty() && !m_picker->isAsking();
  const QString query = pos_customers::Query::of(searchText()).text;
  m_emptyText->setText(query.isEmpty() ? QStringLiteral("No customers saved yet")
                                       : QStringLiteral("No customer found for ") + quoted(query));
  m_emptyQuickAdd->setText(PanelParts::shownText(QStringLiteral("Quick Add ") + quoted(query)));
  // The parent is the box around both the message and its button, so hiding it hides the two
  // together.
  m_emptyText->parentWidget()->setVisible(none);
  // With no search text there is no name to offer, so just the message is shown.
  m_emptyQuickAdd->setVisible(none && !query.isEmpty());
  // The selection mark is worked out while painting, so a cart change needs this repaint though
  // the rows are the same.
  list->listView()->viewport()->update();
  // Comes last, after the changes of text and visibility that can alter the height needed.
  list->relayout();
}

void PosCustomerDropdownField::hideOverlay() {
  // Stopped even when the list is shut already, so no check is left waiting.
  m_focusCheck->stop();
  if (!isOverlayOpen()) return;
  m_picker->close();
  update();
}

void PosCustomerDropdownField::chooseRow(int row) {
  // Any number outside the results means walk-in: with three results, rows 0 to 2 are picked,
  // while -1 and 3 clear the customer.
  if (row >= 0 && row < m_picker->results().size()) {
    // The picker's callback set in the constructor writes the customer to the cart.
    m_picker->pickRow(row);
    return;
  }
  m_container.read(cartNotifierProvider).setCustomer(std::nullopt);
  m_picker->clear();
  dropFocus();
  hideOverlay();
}

void PosCustomerDropdownField::openQuickAdd(const QString& prefill) {
  // The list is closed and the focus given up before the dialog appears, so the keys do not stay
  // with the search box underneath.
  hideOverlay();
  dropFocus();
  runDetached(QuickAddCustomerDialog::show(this, m_container, prefill), "pos.customerField.quickAdd");
}

void PosCustomerDropdownField::mouseReleaseEvent(QMouseEvent* event) {
  // The release must be inside the field, so dragging off it cancels the click.
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  if (m_useModalPicker) {
    runDetached(PosCustomerPickerModal::show(this, m_container), "pos.customerField.picker");
    return;
  }
  if (isOverlayOpen()) {
    dropFocus();
    hideOverlay();
  } else {
    setFocus(Qt::MouseFocusReason);
    // Setting the focus usually opened the list through focusInEvent already, and this call then
    // returns at once. It is needed when the field had the focus before the click, as no focus
    // event comes then.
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
      // Covers a list that was open already, for which showOverlay returns without moving the
      // focus.
      if (isOverlayOpen()) m_picker->searchField()->setFocus(Qt::OtherFocusReason);
      event->accept();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void PosCustomerDropdownField::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // m_refocusing is set while Escape hands the focus back, so that this does not reopen the list
  // just closed.
  if (pageIsOnTop() && !m_refocusing) {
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
  if (watched == m_picker->searchField()) {
    // The event is only noted and goes on to the search box, which needs it to end its own editing
    // state.
    if (event->type() == QEvent::FocusOut && !hasFocus()) scheduleFocusCheck();
    // Escape is consumed while the list is open; with the list shut it passes on as usual.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        isOverlayOpen()) {
      // The list closes and the field keeps the keys, as a drop-down's does.
      hideOverlay();
      // In the active window setFocus delivers focusInEvent before it returns, so the flag has to
      // span just this call.
      m_refocusing = true;
      setFocus(Qt::OtherFocusReason);
      m_refocusing = false;
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void PosCustomerDropdownField::paintEvent(QPaintEvent*) {
  const bool dark = Tokens::of(this).isDark;
  const QColor brand = Tokens::light().brand;
  const bool open = isOverlayOpen();
  // The search box counts as part of the field, so the glow stays while the user types there.
  const bool focused = hasFocus() || m_picker->searchField()->hasFocus();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The inset of 2 makes room for the glow: its pen is 4 wide and centred on the path, so it
  // reaches just to the widget's edge.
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
  // Painted after the glow, so the fill lies over its inner half.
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
  // 28 + 8 = 36, the distance from the right edge at which resizeEvent puts the clear button, so
  // the two must change together. The room is kept even while the button is hidden, and the hint
  // does not shift.
  const int trailing = kClearSize + 8;
  // The key that reaches the field from anywhere on the sale screen.
  QFont hintFont = font();
  hintFont.setPixelSize(11);
  hintFont.setWeight(QFont::DemiBold);
  const QString hint = QStringLiteral("F2");
  const int hintWidth = QFontMetrics(hintFont).horizontalAdvance(hint) + 10;
  const QRectF hintRect(width() - trailing - hintWidth - 4, box.center().y() - 9, hintWidth, 18);
  p.setPen(QPen(PanelParts::neutralBorder(dark), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(hintRect, 4, 4);
  p.setFont(hintFont);
  p.setPen(PanelParts::mutedText(dark));
  p.drawText(hintRect, Qt::AlignCenter, hint);
  // At a width of 280 with a hint 24 wide, the hint starts at 280 - 36 - 24 - 4 = 216. The text
  // then starts at 2 + 36 = 38 and is 216 - 2 - 36 - 6 = 172 wide, ending 6 before the hint.
  const QRect textRect(static_cast<int>(box.left()) + 36, 0,
                       static_cast<int>(hintRect.left()) - static_cast<int>(box.left()) - 36 - 6, height());
  QFont f = font();
  f.setPixelSize(14);
  f.setWeight(m_hasCustomer ? QFont::DemiBold : QFont::Normal);
  p.setFont(f);
  p.setPen(m_hasCustomer ? PanelParts::strongText(dark) : PanelParts::mutedText(dark));
  p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(f).elidedText(m_text, Qt::ElideRight, textRect.width()));
  // The chevron takes the place of the clear button, which is hidden while there is no customer.
  if (!m_hasCustomer) {
    LineIcons::paint(p, open ? LineIcon::chevronUp : LineIcon::chevronDown,
                     QRectF(width() - trailing + 4, box.center().y() - 8, 16, 16), PanelParts::mutedText(dark));
  }
}

void PosCustomerDropdownField::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Placed by hand because the field has no layout; at a height of 44 the button sits 8 from the
  // top and from the right.
  m_clear->move(width() - kClearSize - 8, (height() - kClearSize) / 2);
}
