#include "features/pos/presentation/screens/checkout_summary_panel.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/cash_drawer/presentation/providers/cash_account_provider.h"
#include "features/cash_drawer/presentation/providers/shift_gate.h"
#include "features/pos/domain/models/cart_state.h"
#include "features/pos/domain/services/cash_drawer_service.h"
#include "features/pos/domain/services/checkout_rules.h"
#include "features/pos/domain/services/pos_receipt_output.h"
#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/providers/checkout_flow.h"
#include "features/pos/presentation/providers/pos_focus_controller.h"
#include "features/pos/presentation/widgets/checkout_screen/currency_input_formatter.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_bill_discount_card.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_calculations_card.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_cash_note_chip.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_cash_received_text_field.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_change_breakdown_card.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_number_pad.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_payment_method_button.h"

#include "core/errors/error_text.h"
#include "core/providers/clock_provider.h"
#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/clock.h"
#include "core/utils/currency_utils.h"
#include "core/utils/global_keys.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "session/providers/branch_context_provider.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoroTimer>
#include <QFrame>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <chrono>

namespace {

const QList<double> kNoteRowOne{1, 2, 5, 10, 20, 50};
constexpr int kActionHeight = 52;
constexpr int kTightActionHeight = 44;
constexpr int kCashFieldHeight = 52;
constexpr int kTightCashFieldHeight = 44;
constexpr int kTightChipHeight = 32;
constexpr int kFitMargin = 12;
const QList<double> kNoteRowTwo{100, 500, 1000, 2000, 5000};
// The most lines a row of notes takes on a phone (two notes a line).
constexpr int kNoteLinesPerRow = 3;
const QList<int> kChangeNotes{1, 2, 5, 10, 20, 50, 100, 500, 1000, 2000, 5000};

const QColor& kAmber = ThemeColors::Palette::kAmber700;
const QColor& kSyncedGreen = ThemeColors::Palette::Vivid::kGreen800;
const QColor& kOfflineAmber = ThemeColors::kOfflineAmber;
const QColor& kErrorRed = ThemeColors::Palette::Vivid::kRed800;
const QColor& kDrawerTeal = ThemeColors::Palette::kTeal700;

void showSnackBar(const QString& text, const QColor& background, const QString& iconName = {}) {
  if (SnackBarHost* host = scaffoldMessengerKey.currentState()) {
    SnackBar bar;
    bar.text = text;
    bar.background = background;
    bar.iconName = iconName;
    host->showSnackBar(bar);
  }
}

// The card shown while a sale is recorded and its receipt built: a spinner
// and one line, over a barrier that a tap does not close.
QWidget* progressNotice() {
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("checkoutProgress"));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(24, 20, 24, 20);
  row->setSpacing(16);
  const QString line = QStringLiteral("Saving sale & generating PDF...");
  row->addWidget(new ProgressRing(line, 28, Tokens::light().brand, card));
  auto* text = new QLabel(line);
  QFont bold = text->font();
  bold.setBold(true);
  text->setFont(bold);
  row->addWidget(text);
  return card;
}

// Where the checkout action that this panel gave the focus ring came from, so
// the panel removes it only while it is still its own.
struct PanelCheckoutAction {
  QPointer<CheckoutSummaryPanel> panel;
  const CheckoutSummaryPanel* owner = nullptr;
  void operator()(bool openDrawer) const {
    if (panel) runDetached(panel->handleCheckout(openDrawer), "pos.checkout.key");
  }
};

QLabel* caption(const QString& text, QWidget* parent) {
  return PanelParts::label(text, AppTextStyles::bodySmall(PanelParts::isDark(parent), true).withWeight(700), parent);
}

// Gives the focus back to the product search kReturnFocusMs after a sale's
// message, on the clock of time-driven behaviour; the ring may have gone by then.
QCoro::Task<> returnFocusAfterTheMessage(std::shared_ptr<Clock> clock, std::weak_ptr<PosFocusController> ring,
                                         bool printed) {
  co_await clock->sleep(std::chrono::milliseconds(CheckoutSummaryPanel::kReturnFocusMs));
  const std::shared_ptr<PosFocusController> f = ring.lock();
  if (!f) co_return;
  if (!printed) {
    f->resetToStart();
  } else if (f->isSuspended) {
    f->isSuspended = false;
    f->resetToStart();
  }
}

}  // namespace

CheckoutSummaryPanel::CheckoutSummaryPanel(ProviderContainer& container, CheckoutSummaryPanelOptions options,
                                           QWidget* parent)
    : QWidget(parent), m_container(container), m_options(std::move(options)) {
  setObjectName(QStringLiteral("checkoutSummaryPanel"));
  m_currencyCode = currencyCode();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  m_content = buildContent();
  m_scroll = new QScrollArea;
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidgetResizable(true);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->setFocusPolicy(Qt::NoFocus);
  m_scroll->viewport()->setAutoFillBackground(false);
  outer->addWidget(m_scroll, 1);
  m_scroll->hide();
  outer->addWidget(m_content);
  setScrollable(m_options.isScrollable);

  PosFocusController& focus = m_container.read(posFocusControllerProvider);
  focus.registerTarget(PosFocusTarget::cash, m_cashField->lineEdit());
  focus.registerTarget(PosFocusTarget::checkout, m_print);
  focus.onCheckout = PanelCheckoutAction{QPointer<CheckoutSummaryPanel>(this), this};

  const double tendered = m_container.read(cartNotifierProvider).state().amountTendered;
  if (tendered > 0) m_cashField->setText(checkout_rules::amountText(tendered));

  m_cartSub = m_container.listen(cartNotifierProvider, [this] { refresh(); });
  m_businessSub = m_container.listen(businessProvider, [this] {
    m_currencyCode = currencyCode();
    refresh();
  });
  m_banksSub = m_container.listen(activeBankAccountsProvider, [this] { refresh(); });
  refresh();
}

CheckoutSummaryPanel::~CheckoutSummaryPanel() {
  PosFocusController& focus = m_container.read(posFocusControllerProvider);
  if (const auto* action = focus.onCheckout.target<PanelCheckoutAction>(); action && action->owner == this) {
    focus.onCheckout = nullptr;
  }
}

void CheckoutSummaryPanel::setScrollable(bool scrollable) {
  m_options.isScrollable = scrollable;
  // When the panel scrolls, its closing actions stay in view under the scrolled
  // part; otherwise they end the panel.
  m_contentColumn->removeWidget(m_actions);
  layout()->removeWidget(m_actions);
  if (scrollable) {
    layout()->addWidget(m_actions);
  } else {
    m_contentColumn->insertWidget(m_contentColumn->count() - 1, m_actions);
  }
  const bool inScroll = m_scroll->widget() == m_content;
  if (scrollable && !inScroll) {
    layout()->removeWidget(m_content);
    m_scroll->setWidget(m_content);
    PanelParts::seeThrough(m_scroll);
    m_scroll->show();
  } else if (!scrollable && inScroll) {
    m_scroll->takeWidget();
    m_content->setParent(this);
    // The scroll view made it paint its own background; outside it the page's shows.
    m_content->setAutoFillBackground(false);
    layout()->addWidget(m_content);
    m_content->show();
    m_scroll->hide();
  }
  queueFit();
}

QString CheckoutSummaryPanel::currencyCode() const { return m_container.read(businessProvider).state().currencyCode(); }

QWidget* CheckoutSummaryPanel::buildContent() {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("checkoutPanelContent"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(m_options.contentInsets.value_or(QMargins(16, 16, 16, 16)));
  column->setSpacing(14);
  column->addWidget(buildTotalRow());

  column->addWidget(caption(QStringLiteral("Payment Method"), content));
  for (int i = 0; i < 2; ++i) {
    auto* methodRow = new QHBoxLayout;
    methodRow->setSpacing(10);
    m_methodRows.append(methodRow);
  }
  struct Method {
    const char* key;
    const char* text;
    LineIcon icon;
    std::optional<QString> shortcut;
  };
  const bool dark = Tokens::of(this).isDark;
  for (const Method& m : {Method{"cash", "Cash", LineIcon::dollarCircle, QStringLiteral("F5")},
                          Method{"card", "Card", LineIcon::creditCard, QStringLiteral("F6")},
                          Method{"credit", "Credit / Later", LineIcon::clock, std::nullopt}}) {
    auto* button = new PosPaymentMethodButton(m_container, QString::fromLatin1(m.key), QString::fromUtf8(m.text),
                                              LineIcons::icon(m.icon, PanelParts::strongText(dark), 18), m.shortcut);
    m_methods.append(button);
    m_methodRows.first()->addWidget(button, 1);
  }
  for (QBoxLayout* methodRow : m_methodRows) column->addLayout(methodRow);

  column->addWidget(buildBankBox());
  column->addWidget(buildCashSection());

  m_serialWarning = new QFrame;
  m_serialWarning->setObjectName(QStringLiteral("serialWarning"));
  m_serialWarning->setStyleSheet(
      QStringLiteral("QFrame#serialWarning { background: %1;"
                     " border: 1px solid %2; border-radius: 8px; }")
          .arg(ThemeColors::argb(Tokens::light().warning, 40), Tokens::css(Tokens::light().warning)));
  auto* warningRow = new QHBoxLayout(m_serialWarning);
  warningRow->setContentsMargins(12, 10, 12, 10);
  warningRow->addWidget(new IconView(LineIcon::qrScanner, kAmber, 20));
  auto* warningText = new QLabel(QStringLiteral("Scan required serial numbers for all serialized items to proceed."));
  warningText->setWordWrap(true);
  warningText->setStyleSheet(
      QStringLiteral("QLabel { color: %1; font-weight: 600; border: none; }").arg(Tokens::css(kAmber)));
  warningRow->addWidget(warningText, 1);
  column->addWidget(m_serialWarning);

  m_actions = buildActions();
  column->addWidget(m_actions);
  column->addStretch(1);
  m_contentColumn = column;
  return content;
}

QWidget* CheckoutSummaryPanel::buildTotalRow() {
  auto* row = new QWidget;
  m_totalRow = new QBoxLayout(QBoxLayout::LeftToRight, row);
  m_totalRow->setContentsMargins(0, 0, 0, 0);
  m_totalRow->setSpacing(12);
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("totalBox"));
  box->setStyleSheet(QStringLiteral("QFrame#totalBox { background: %1; border-radius: 12px; }"
                                    " QFrame#totalBox QLabel { color: %2; }")
                         .arg(Tokens::css(Tokens::light().brand), Tokens::css(ThemeColors::kOnAccent)));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(18, 14, 18, 14);
  column->setSpacing(6);
  auto* head = new QHBoxLayout;
  auto* captionLabel = new QLabel(QStringLiteral("TOTAL AMOUNT DUE:"));
  captionLabel->setStyleSheet(QStringLiteral("QLabel { font-weight: 700; font-size: 12px; }"));
  head->addWidget(captionLabel);
  head->addStretch(1);
  m_items = new QLabel;
  m_items->setObjectName(QStringLiteral("itemsBadge"));
  m_items->setStyleSheet(QStringLiteral("QLabel#itemsBadge { background: %1;"
                                        " border-radius: 9px; padding: 2px 10px; font-weight: 700; }")
                             .arg(ThemeColors::argb(ThemeColors::kDeepSlate, 70)));
  head->addWidget(m_items);
  column->addLayout(head);
  m_total = new QLabel;
  m_total->setObjectName(QStringLiteral("totalAmount"));
  m_total->setStyleSheet(QStringLiteral("QLabel#totalAmount { font-size: 30px; font-weight: 800; }"));
  m_total->setMinimumWidth(1);
  column->addWidget(m_total);
  column->addStretch(1);
  m_totalRow->addWidget(box, 5);
  return row;
}

QWidget* CheckoutSummaryPanel::buildBankBox() {
  m_bankBox = new QFrame;
  m_bankBox->setObjectName(QStringLiteral("bankBox"));
  auto* column = new QVBoxLayout(m_bankBox);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  auto* title = new QHBoxLayout;
  title->setSpacing(6);
  title->addWidget(new IconView(LineIcon::building, Tokens::light().brand, 16));
  title->addWidget(caption(QStringLiteral("Receiving Bank Account"), m_bankBox));
  title->addStretch(1);
  column->addLayout(title);
  m_bankCombo = new QComboBox;
  m_bankCombo->setObjectName(QStringLiteral("bankAccountCombo"));
  m_bankCombo->setMinimumHeight(40);
  m_bankCombo->setMinimumContentsLength(12);
  m_bankCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  connect(m_bankCombo, &QComboBox::activated, this, [this](int index) {
    const QString id = m_bankCombo->itemData(index).toString();
    if (id.isEmpty()) return;
    m_container.read(cartNotifierProvider).setBankAccountId(id);
  });
  column->addWidget(m_bankCombo);
  m_bankBox->hide();
  return m_bankBox;
}

QWidget* CheckoutSummaryPanel::buildCashSection() {
  m_cashSection = new QWidget;
  m_cashSection->setObjectName(QStringLiteral("cashSection"));
  auto* column = new QVBoxLayout(m_cashSection);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  m_notesHead = head;
  m_notesColumn = column;
  head->addWidget(caption(QStringLiteral("Denominations"), m_cashSection));
  head->addStretch(1);
  m_clearSelection = PanelParts::textButton(QStringLiteral("Clear Selection"), Tokens::light().danger, m_cashSection);
  m_clearSelection->setObjectName(QStringLiteral("clearSelection"));
  m_clearSelection->setFocusPolicy(Qt::NoFocus);
  connect(m_clearSelection, &QPushButton::clicked, this, [this] { clearNotes(); });
  head->addWidget(m_clearSelection);
  column->addLayout(head);

  const MoneyFormatter money = [this](double amount) { return CurrencyUtils::format(amount, m_currencyCode); };
  m_exactChip = new PosCashNoteChip(0, money, true);
  m_exactChip->setObjectName(QStringLiteral("exactAmountChip"));
  connect(m_exactChip, &PosCashNoteChip::tapped, this,
          [this] { setExactAmount(m_container.read(cartNotifierProvider).state().grandTotal()); });
  column->addWidget(m_exactChip);
  for (const QList<double>& values : {kNoteRowOne, kNoteRowTwo}) {
    // Each row of notes, and the lines it takes on a phone, two notes a line.
    QBoxLayout* row = nullptr;
    for (int line = 0; line < kNoteLinesPerRow; ++line) {
      auto* r = new QHBoxLayout;
      r->setSpacing(6);
      m_noteRows.append(r);
      column->addLayout(r);
      if (!row) row = r;
    }
    for (const double value : values) {
      auto* chip = new PosCashNoteChip(value, money, false);
      connect(chip, &PosCashNoteChip::tapped, this, [this, value] { addNote(value); });
      connect(chip, &PosCashNoteChip::longPressed, this, [this, value] { removeNote(value); });
      m_noteChips.append(chip);
      row->addWidget(chip, 1);
    }
  }

  m_tenderRow = new QBoxLayout(QBoxLayout::LeftToRight);
  m_tenderRow->setSpacing(20);
  auto* left = new QVBoxLayout;
  left->setSpacing(8);
  m_tenderLeft = left;
  left->addWidget(caption(QStringLiteral("Cash Received"), m_cashSection));
  m_cashField = new PosCashReceivedTextField(CurrencyUtils::getSymbol(m_currencyCode));
  connect(m_cashField, &PosCashReceivedTextField::amountChanged, this, [this](double amount) {
    m_container.read(cartNotifierProvider).setAmountTendered(amount);
    if (!m_selectedNotes.isEmpty()) {
      m_selectedNotes.clear();
      refresh();
    }
  });
  connect(m_cashField, &PosCashReceivedTextField::cleared, this, [this] { updateAmount(); });
  connect(m_cashField, &PosCashReceivedTextField::submitted, this, [this](const QString&) {
    const CartState& cart = m_container.read(cartNotifierProvider).state();
    if (cart.items.isEmpty()) return;
    if (cart.paymentMethod == QLatin1String("cash") && !checkout_rules::isTenderSufficient(cart)) return;
    runDetached(handleCheckout(false), "pos.checkout.enter");
  });
  left->addWidget(m_cashField);
  m_pad = new PosNumberPad;
  connect(m_pad, &PosNumberPad::keyTapped, this, [this](const QString& key) { onNumPadTap(key); });
  left->addWidget(m_pad);
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  right->setSpacing(10);
  m_tenderRight = right;
  m_calculations = new PosCalculationsCard(money);
  right->addWidget(m_calculations);
  m_change = new PosChangeBreakdownCard(money, kChangeNotes);
  // Never squeezed: the payment summary and the change are what the cashier
  // reads before taking the money.
  m_calculations->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  m_change->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  right->addWidget(m_change);
  right->addStretch(1);
  m_tenderRow->addLayout(left, 1);
  m_tenderRow->addLayout(right, 1);
  column->addLayout(m_tenderRow);
  return m_cashSection;
}

QWidget* CheckoutSummaryPanel::buildActions() {
  auto* block = new QWidget;
  block->setObjectName(QStringLiteral("checkoutActions"));
  // Its own height, never more: the scrolled part above takes the rest.
  block->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 4, 0, 0);
  column->setSpacing(10);
  auto* row = new QBoxLayout(QBoxLayout::LeftToRight);
  m_actionRow = row;
  row->setSpacing(10);
  const auto filled = [](const QColor& background) {
    return QStringLiteral(
               "QPushButton { background: %1; color: %2; border: none; border-radius: 10px; font-weight: 700;"
               " font-size: 14px; padding: 0 12px; }"
               " QPushButton:disabled { background: %3; color: %4; }"
               " QPushButton:focus { border: 2px solid %5; }")
        .arg(Tokens::css(background), Tokens::css(ThemeColors::kOnAccent), ThemeColors::argb(ThemeColors::kMidGrey, 70),
             ThemeColors::argb(ThemeColors::kMidGrey, 200), Tokens::css(ThemeColors::kDeepFocus));
  };
  m_openDrawer = new QPushButton(LineIcons::icon(LineIcon::archive, ThemeColors::kOnAccent, 18),
                                 PanelParts::shownText(QStringLiteral("Save & Open Drawer")));
  m_openDrawer->setAccessibleName(QStringLiteral("Save & Open Drawer"));
  m_openDrawer->setObjectName(QStringLiteral("saveAndOpenDrawer"));
  m_openDrawer->setMinimumHeight(kActionHeight);
  m_openDrawer->setStyleSheet(filled(kDrawerTeal));
  connect(m_openDrawer, &QPushButton::clicked, this,
          [this] { runDetached(handleCheckout(true), "pos.checkout.drawer"); });
  row->addWidget(m_openDrawer, 1);
  m_print = new QPushButton;
  m_print->setObjectName(QStringLiteral("printReceipt"));
  m_print->setMinimumHeight(kActionHeight);
  m_print->setStyleSheet(filled(Tokens::light().brand));
  connect(m_print, &QPushButton::clicked, this, [this] { runDetached(handleCheckout(false), "pos.checkout.print"); });
  row->addWidget(m_print, 1);
  column->addLayout(row);
  m_manualDrawer =
      PanelParts::outlinedButton(QStringLiteral("Manual Open Drawer (No Sale) [F11]"), kDrawerTeal, kDrawerTeal, block);
  m_manualDrawer->setObjectName(QStringLiteral("manualOpenDrawer"));
  m_manualDrawer->setIcon(LineIcons::icon(LineIcon::square, kDrawerTeal, 16));
  connect(m_manualDrawer, &QPushButton::clicked, this, [this] {
    if (const std::shared_ptr<PosReceiptOutput> output = m_container.read(posReceiptOutputProvider).output) {
      runDetached(output->triggerDrawer(true), "pos.checkout.manualDrawer");
    }
  });
  column->addWidget(m_manualDrawer);
  return block;
}

void CheckoutSummaryPanel::refresh() {
  const CartState cart = m_container.read(cartNotifierProvider).state();
  const bool cash = cart.paymentMethod == QLatin1String("cash");
  const bool sufficient = checkout_rules::isTenderSufficient(cart);

  m_total->setText(CurrencyUtils::format(cart.grandTotal(), m_currencyCode));
  const qsizetype lines = cart.items.size();
  m_items->setText(QString::number(lines) + (lines == 1 ? QStringLiteral(" Item") : QStringLiteral(" Items")));

  if (cart.discountsEnabled && !m_discountCard) {
    m_discountCard =
        new PosBillDiscountCard(m_container, CurrencyUtils::getSymbol(m_currencyCode),
                                [code = m_currencyCode](double amount) { return CurrencyUtils::format(amount, code); });
    m_totalRow->addWidget(m_discountCard, 6);
    m_discountCard->setCompact(m_tight);
  } else if (!cart.discountsEnabled && m_discountCard) {
    delete m_discountCard.data();
  }

  refreshBankBox(cart);

  m_cashSection->setVisible(cash);
  m_cashField->setCurrencySymbol(CurrencyUtils::getSymbol(m_currencyCode));
  m_clearSelection->setVisible(!m_selectedNotes.isEmpty());
  m_exactChip->setNoteValue(cart.grandTotal());
  m_exactChip->setSelectedNote(cart.amountTendered == cart.grandTotal() && m_selectedNotes.isEmpty());
  const QList<double> values = kNoteRowOne + kNoteRowTwo;
  for (qsizetype i = 0; i < m_noteChips.size(); ++i) {
    int count = 0;
    for (const auto& [value, n] : m_selectedNotes) {
      if (value == values[i]) count = n;
    }
    m_noteChips[i]->setNoteCount(count);
    m_noteChips[i]->setSelectedNote(count > 0);
  }
  m_calculations->setCart(cart, sufficient);
  m_change->setChangeAmount(cart.change());

  bool serialsMissing = false;
  for (const CartItem& line : cart.items) serialsMissing = serialsMissing || !line.hasValidSerials();
  m_serialWarning->setVisible(serialsMissing);

  const bool enabled = !cart.isSaving && checkout_rules::canCheckout(cart);
  m_openDrawer->setEnabled(enabled);
  m_print->setEnabled(enabled);
  const bool editing = cart.editingSaleId && !cart.editingSaleId->isEmpty();
  m_print->setText(editing ? QStringLiteral("Save Bill") : QStringLiteral("Print Receipt [F12]"));
  m_print->setIcon(LineIcons::icon(editing ? LineIcon::document : LineIcon::listBullet, ThemeColors::kOnAccent, 18));
  // Without a receipt printer (a container that holds none) there is no drawer to kick.
  const bool hasOutput = m_container.read(posReceiptOutputProvider).output != nullptr;
  m_openDrawer->setVisible(hasOutput);
  m_manualDrawer->setVisible(hasOutput);
  applyWidth();
  queueFit();
}

void CheckoutSummaryPanel::refreshBankBox(const CartState& cart) {
  const bool card = cart.paymentMethod == QLatin1String("card");
  if (!card) {
    m_bankBox->hide();
    return;
  }
  const auto& accounts = m_container.read(activeBankAccountsProvider).state();
  if (!accounts.hasValue() || accounts.value().isEmpty()) {
    m_bankBox->hide();
    return;
  }
  const QList<BankAccountModel>& list = accounts.value();
  QString current;
  if (cart.bankAccountId) {
    current = *cart.bankAccountId;
  } else {
    const auto active = std::find_if(list.begin(), list.end(), [](const BankAccountModel& a) { return a.isActive; });
    current = active != list.end() ? active->id : list.first().id;
    // The default account goes into the cart after this frame, read anew then.
    QPointer<CheckoutSummaryPanel> self(this);
    QTimer::singleShot(0, this, [self, current] {
      if (!self) return;
      CartNotifier& cart = self->m_container.read(cartNotifierProvider);
      if (!cart.state().bankAccountId) cart.setBankAccountId(current);
    });
  }
  bool same = m_bankCombo->count() == list.size();
  for (qsizetype i = 0; same && i < list.size(); ++i) {
    same = m_bankCombo->itemData(static_cast<int>(i)).toString() == list[i].id &&
           m_bankCombo->itemText(static_cast<int>(i)) == list[i].displayLabel();
  }
  if (!same) {
    m_bankCombo->clear();
    for (const BankAccountModel& account : list) m_bankCombo->addItem(account.displayLabel(), account.id);
  }
  const int index = m_bankCombo->findData(current);
  m_bankCombo->setCurrentIndex(index >= 0 ? index : 0);
  m_bankBox->show();
}

void CheckoutSummaryPanel::applyWidth() {
  const bool narrow = ResponsiveUtils::getDeviceType(this) == DeviceType::mobile;
  if (narrow == m_narrow) return;
  m_narrow = narrow;
  m_tenderRow->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  // On a phone the bill discount goes under the total rather than beside it:
  // side by side neither fits.
  m_totalRow->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  // The two actions one above the other: side by side they ask for more than a
  // phone's width.
  m_actionRow->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  // A phone's width holds two payment methods or two notes (with their count)
  // whole: the rest of each row goes to the lines below it, in the same order.
  PosPaymentMethodButton* last = m_methods.last();
  m_methodRows[0]->removeWidget(last);
  m_methodRows[1]->removeWidget(last);
  m_methodRows[narrow ? 1 : 0]->addWidget(last, 1);
  const QList<qsizetype> rowSizes{kNoteRowOne.size(), kNoteRowTwo.size()};
  qsizetype index = 0;
  for (qsizetype row = 0; row < rowSizes.size(); ++row) {
    const qsizetype lines = row * kNoteLinesPerRow;
    for (qsizetype i = 0; i < rowSizes[row]; ++i, ++index) {
      PosCashNoteChip* chip = m_noteChips[index];
      for (int line = 0; line < kNoteLinesPerRow; ++line) m_noteRows[lines + line]->removeWidget(chip);
      m_noteRows[lines + (narrow ? i / 2 : 0)]->addWidget(chip, 1);
    }
  }
  m_pad->setVisible(!narrow);
  applyDrawerLook();
}

void CheckoutSummaryPanel::queueFit() {
  if (m_fitQueued) return;
  m_fitQueued = true;
  // After the layouts have placed this change: the room is known then.
  QTimer::singleShot(0, this, [this] { fitHeight(); });
}

int CheckoutSummaryPanel::contentHeight() const {
  // The changed pad and buttons tell their layouts now rather than by the
  // events they post, so the measure below sees them.
  QList<QWidget*> changed{m_pad, m_exactChip, m_cashField, m_noteChips.value(0), m_noteChips.value(6)};
  for (PosPaymentMethodButton* method : m_methods) changed << method;
  if (m_discountCard) changed << m_discountCard.data();
  changed << m_change;
  for (QWidget* w : changed) {
    for (QWidget* up = w; up && up != m_content; up = up->parentWidget()) {
      if (up->layout()) up->layout()->invalidate();
      up->updateGeometry();
    }
  }
  // Styled (its fonts known) and with every posted layout change taken in.
  m_content->ensurePolished();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  // What the content asks for (not the least it can be squeezed to: the cards
  // below the field would lose their rows).
  QLayout* layout = m_content->layout();
  layout->invalidate();
  layout->activate();
  const int width = m_scroll->viewport()->width();
  return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
}

void CheckoutSummaryPanel::setTight(bool tight) {
  if (tight == m_tight) return;
  m_tight = tight;
  // The exact-amount chip beside the caption of the notes, and lower action
  // buttons.
  m_notesColumn->removeWidget(m_exactChip);
  m_notesHead->removeWidget(m_exactChip);
  if (tight) {
    m_notesHead->insertWidget(1, m_exactChip, 1);
  } else {
    m_notesColumn->insertWidget(1, m_exactChip);
  }
  m_openDrawer->setMinimumHeight(tight ? kTightActionHeight : kActionHeight);
  m_print->setMinimumHeight(tight ? kTightActionHeight : kActionHeight);
  applyDrawerLook();
  // Closer rows in the cash section, a lower cash field, lower chips and
  // method buttons.
  m_notesColumn->setSpacing(tight ? 4 : 8);
  for (PosCashNoteChip* chip : m_noteChips) chip->setMaximumHeight(tight ? kTightChipHeight : QWIDGETSIZE_MAX);
  m_exactChip->setMaximumHeight(tight ? kTightChipHeight : QWIDGETSIZE_MAX);
  for (PosPaymentMethodButton* method : m_methods)
    method->setMaximumHeight(tight ? kTightActionHeight : QWIDGETSIZE_MAX);
  m_tenderRight->setSpacing(tight ? 6 : 10);
  if (m_discountCard) m_discountCard->setCompact(tight);
  m_change->setTight(tight);
  // The change breakdown goes under the folded pad, where the column has room
  // to spare, rather than below the payment summary.
  m_tenderLeft->removeWidget(m_change);
  m_tenderRight->removeWidget(m_change);
  if (tight) {
    m_tenderLeft->insertWidget(m_tenderLeft->count() - 1, m_change);
  } else {
    m_tenderRight->insertWidget(1, m_change);
  }
  m_cashField->setFixedHeight(tight ? kTightCashFieldHeight : kCashFieldHeight);
}

void CheckoutSummaryPanel::fitHeight() {
  m_fitQueued = false;
  // Where the panel scrolls within a window of its own width (the page beside
  // the bill, the sale screen's focused layout), the cashier must not have to
  // scroll to the pad or the actions: on a short window the number pad gives way
  // first (lower keys, then two rows of six), then the gaps close up.
  // Last, the exact-amount chip and the drawer button join the rows beside them.
  struct Step {
    int keyHeight;  // 0: the pad's own
    bool folded;
    int spacing;
    bool tight;
  };
  static constexpr Step kSteps[] = {{0, false, 14, false}, {36, false, 12, false}, {32, false, 10, false},
                                    {40, true, 10, false}, {34, true, 8, false},   {34, true, 6, true},
                                    {30, true, 4, true}};
  const auto apply = [this](const Step& step) {
    m_pad->setFit(step.keyHeight, step.folded);
    m_contentColumn->setSpacing(step.spacing);
    setTight(step.tight);
  };
  m_content->setMinimumHeight(0);
  if (!m_options.isScrollable || m_narrow) {
    apply(kSteps[0]);
    return;
  }
  int needed = 0;
  int room = 0;
  for (const Step& step : kSteps) {
    apply(step);
    // The room the scrolled part has once the actions below it take theirs.
    m_actions->layout()->activate();
    room = height() - m_actions->sizeHint().height() - layout()->spacing();
    // With a margin: a text styled after this measure may ask for a little more.
    needed = contentHeight() + kFitMargin;
    if (needed <= room) break;
  }
  // Never squeezed below what it asks for: where even the last step does not
  // fit, the part above the actions scrolls. The safety margin alone is no
  // reason to show a scroll bar.
  if (needed > room && needed - kFitMargin <= room) needed = room;
  m_content->setMinimumHeight(needed);
}

void CheckoutSummaryPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyWidth();
  queueFit();
}

void CheckoutSummaryPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A failed load of the bank accounts is not kept: showing the panel asks again.
  reloadBankAccountsAfterFailure(m_container);
  applyDrawerLook();
  applyWidth();
  queueFit();
}

void CheckoutSummaryPanel::applyDrawerLook() {
  // The window's theme is known once the panel is placed: the drawer button's
  // teal is lighter on the dark page, where the usual one reads too faintly.
  const QColor teal = Tokens::of(this).isDark ? ThemeColors::Palette::kTeal400 : kDrawerTeal;
  const int pad = m_tight ? 7 : 11;
  m_manualDrawer->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1;"
                                               " border-radius: 12px; padding: %3px 16px; }"
                                               "QPushButton:hover { background: %5; }"
                                               "QPushButton:focus { border: 2px solid %2; padding: %4px 15px; }")
                                    .arg(teal.name(), Tokens::light().brand.name())
                                    .arg(pad)
                                    .arg(pad - 1)
                                    .arg(Tokens::rgba(ThemeColors::quietHover(0.16))));
  m_manualDrawer->setMinimumHeight(m_tight ? kTightActionHeight - 8 : kActionHeight - 8);
  // On a phone the long caption goes without its icon, which keeps it whole.
  m_manualDrawer->setIcon(m_narrow ? QIcon() : LineIcons::icon(LineIcon::square, teal, 16));
}

void CheckoutSummaryPanel::writeCashText(double amount) { m_cashField->setText(checkout_rules::amountText(amount)); }

void CheckoutSummaryPanel::onNumPadTap(const QString& key) {
  const QString text = checkout_rules::applyNumPadKey(m_cashField->text(), key);
  m_cashField->setText(text);
  m_selectedNotes.clear();
  m_container.read(cartNotifierProvider).setAmountTendered(CurrencyInputFormatter::parseAmount(text));
  refresh();
}

void CheckoutSummaryPanel::updateAmount() {
  m_selectedNotes.clear();
  m_cashField->setText(QString());
  m_container.read(cartNotifierProvider).setAmountTendered(0);
  refresh();
}

void CheckoutSummaryPanel::addNote(double value) {
  bool found = false;
  for (auto& [note, count] : m_selectedNotes) {
    if (note == value) {
      ++count;
      found = true;
    }
  }
  if (!found) m_selectedNotes.append({value, 1});
  recalculateTenderedFromNotes();
}

void CheckoutSummaryPanel::removeNote(double value) {
  for (qsizetype i = 0; i < m_selectedNotes.size(); ++i) {
    if (m_selectedNotes[i].first != value) continue;
    if (m_selectedNotes[i].second <= 1) {
      m_selectedNotes.removeAt(i);
    } else {
      --m_selectedNotes[i].second;
    }
    recalculateTenderedFromNotes();
    return;
  }
}

void CheckoutSummaryPanel::recalculateTenderedFromNotes() {
  double total = 0;
  for (const auto& [value, count] : m_selectedNotes) total += value * count;
  m_container.read(cartNotifierProvider).setAmountTendered(total);
  writeCashText(total);
  refresh();
}

void CheckoutSummaryPanel::setExactAmount(double amount) {
  m_selectedNotes.clear();
  m_container.read(cartNotifierProvider).setAmountTendered(amount);
  writeCashText(amount);
  refresh();
}

void CheckoutSummaryPanel::clearNotes() {
  m_selectedNotes.clear();
  m_container.read(cartNotifierProvider).setAmountTendered(0);
  m_cashField->setText(QString());
  refresh();
}

PosBillDiscountCard* CheckoutSummaryPanel::discountCard() const { return m_discountCard.data(); }

QString CheckoutSummaryPanel::totalText() const { return m_total->text(); }
QString CheckoutSummaryPanel::itemsBadgeText() const { return m_items->text(); }

PosPaymentMethodButton* CheckoutSummaryPanel::methodButton(const QString& methodKey) const {
  static const QStringList keys{QStringLiteral("cash"), QStringLiteral("card"), QStringLiteral("credit")};
  const qsizetype i = keys.indexOf(methodKey);
  return i >= 0 && i < m_methods.size() ? m_methods[i] : nullptr;
}

PosCashNoteChip* CheckoutSummaryPanel::noteChip(double value) const {
  const QList<double> values = kNoteRowOne + kNoteRowTwo;
  const qsizetype i = values.indexOf(value);
  return i >= 0 && i < m_noteChips.size() ? m_noteChips[i] : nullptr;
}

bool CheckoutSummaryPanel::onScreen() const { return isVisible(); }

bool CheckoutSummaryPanel::isCheckoutBusy() const { return m_container.read(cartNotifierProvider).isCheckoutBusy(); }

QCoro::Task<> CheckoutSummaryPanel::kickDrawer(std::shared_ptr<PosReceiptOutput> output,
                                               std::shared_ptr<DrawerKick> kick) {
  QCoro::Task<bool> opening = output->openDrawer();
  kick->opened = co_await std::move(opening);
  kick->done = true;
  // What the drawer did is said after the receipt's own messages.
  if (kick->receiptDone) sayDrawerKick(*kick);
}

void CheckoutSummaryPanel::sayDrawerKick(const DrawerKick& kick) {
  if (kick.opened) {
    // A receipt that failed stays the message on screen.
    if (!kick.receiptFailed) AppToast::showSuccess(CashDrawerService::kOpenedText);
  } else {
    AppToast::showWarning(CashDrawerService::kFailedText);
  }
}

QCoro::Task<> CheckoutSummaryPanel::handleCheckout(bool openDrawer) {
  return runCheckout(QPointer<CheckoutSummaryPanel>(this), &m_container, openDrawer);
}

QCoro::Task<> CheckoutSummaryPanel::runCheckout(QPointer<CheckoutSummaryPanel> self, ProviderContainer* c,
                                                bool openDrawer) {
  // One checkout at a time: a second press, Enter or key meanwhile starts
  // nothing (the flow answers "busy" from its first step on).
  if (!self) co_return;
  // The scope that holds the holders may close while the sale is on its way (the
  // app ending, a test's scope): the sale is recorded or queued by then, and
  // nothing is left to show it on.
  const std::weak_ptr<const void> alive = c->lifetime();
  const CartState snapshot = c->read(cartNotifierProvider).state();
  const QString symbol = CurrencyUtils::getSymbol(c->read(businessProvider).state().currencyCode());

  QPointer<QWidget> notice;
  const auto openNotice = [self, &notice] {
    notice = progressNotice();
    OverlayOptions options;
    options.title = QStringLiteral("Saving sale");
    options.barrierDismissible = false;
    options.escapeDismissible = false;
    QWidget* context = self;
    runDetached(
        [](QWidget* ctx, QWidget* content, OverlayOptions o) -> QCoro::Task<> {
          QCoro::Task<std::optional<bool>> shown = OverlayHost::showDialog<bool>(ctx, content, std::move(o));
          co_await std::move(shown);
        }(context, notice, std::move(options)),
        "pos.checkout.notice");
  };
  const auto closeNotice = [&notice] {
    if (notice) OverlayHost::dismiss(notice);
  };

  // Recording the sale. A failure leaves nothing recorded; a refusal for want
  // of a shift opens the shift dialog (the cashier checks out again).
  QCoro::Task<CheckoutOutcome> flow = CheckoutFlow::run(self.data(), *c, openNotice);
  const CheckoutOutcome outcome = co_await std::move(flow);
  if (alive.expired()) co_return;
  if (!outcome.recorded()) {
    closeNotice();
    if (!self || !self->onScreen()) co_return;
    switch (outcome.failure) {
      case CheckoutFailureKind::shiftRequired: {
        QCoro::Task<bool> prompt = ShiftGate::promptShiftStart(self.data(), *c);
        co_await std::move(prompt);
        break;
      }
      case CheckoutFailureKind::refused:
      case CheckoutFailureKind::notSaved:
        showSnackBar(QStringLiteral("Error: ") + outcome.message, kErrorRed);
        break;
      case CheckoutFailureKind::notReady:
        if (!outcome.message.isEmpty()) showSnackBar(QStringLiteral("Error: ") + outcome.message, kErrorRed);
        break;
      case CheckoutFailureKind::busy:
      case CheckoutFailureKind::shiftDeclined:
      case CheckoutFailureKind::abandoned:
        break;
    }
    co_return;
  }
  const QString saleNumber = outcome.sale->saleNumber;
  const bool synced = outcome.sale->synced;
  const bool edited = outcome.sale->edited;

  // The receipt. The sale is recorded whatever happens from here on: a failure
  // of the receipt or the print dialog is reported after the sale's own message.
  const std::shared_ptr<PosReceiptOutput> output = c->read(posReceiptOutputProvider).output;
  const std::shared_ptr<PosFocusController> focus = c->readShared(posFocusControllerProvider);
  std::optional<QString> receiptFailure;
  const auto kick = std::make_shared<DrawerKick>();
  if (output) {
    // The drawer opens at once; whether it did is said once the receipt is done.
    if (openDrawer) runDetached(kickDrawer(output, kick), "pos.checkout.drawerKick");
    bool suspended = false;
    try {
      const BranchContextState& branch = c->read(branchContextProvider).state();
      const auto& user = c->read(authProvider).state().user;
      const auto& profile = c->read(businessProvider).state().business;
      ReceiptArguments arguments = ReceiptArguments::forSale(
          profile ? &*profile : nullptr, branch.activeLocation(), branch.isMultiBranchEnabled,
          user ? std::optional<QString>(user->fullName) : std::nullopt, snapshot, symbol, saleNumber);
      QCoro::Task<QByteArray> building = output->buildReceipt(std::move(arguments));
      const QByteArray pdf = co_await std::move(building);
      if (!self || !self->onScreen()) {
        closeNotice();
        co_return;
      }
      focus->isSuspended = true;
      suspended = true;
      if (QWidget* holder = QApplication::focusWidget()) holder->clearFocus();
      closeNotice();
      QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(kPrintDialogPauseMs));
      co_await std::move(pause);
      QCoro::Task<> printing = output->printPdf(pdf, QStringLiteral("Receipt_") + saleNumber);
      co_await std::move(printing);
    } catch (...) {
      receiptFailure = ErrorText::userMessage(std::current_exception());
      closeNotice();
      // The print dialog never came back: the focus ring must not stay locked.
      if (suspended) {
        focus->isSuspended = false;
        focus->resetToStart();
      }
    }
  } else {
    closeNotice();
  }

  if (!self || !self->onScreen()) co_return;
  const QString number = QStringLiteral("Bill #") + saleNumber;
  if (edited) {
    showSnackBar(number + QStringLiteral(" updated successfully!"), synced ? kSyncedGreen : kOfflineAmber,
                 synced ? QString() : QStringLiteral("cloud-off"));
  } else if (synced) {
    showSnackBar(number + QStringLiteral(" created successfully!"), kSyncedGreen);
  } else {
    showSnackBar(number + QStringLiteral(" saved offline (Not Synced)"), kOfflineAmber, QStringLiteral("cloud-off"));
  }
  if (receiptFailure) AppToast::showWarning(QStringLiteral("Receipt could not be printed: ") + *receiptFailure);
  kick->receiptFailed = receiptFailure.has_value();
  kick->receiptDone = true;
  if (kick->done) sayDrawerKick(*kick);

  // The focus goes back to the product search a moment after the message, also
  // when this panel has gone meanwhile.
  runDetached(returnFocusAfterTheMessage(c->readShared(clockProvider), focus, output != nullptr),
              "pos.checkout.returnFocus");

  const std::function<void()> complete = self->m_options.onCheckoutComplete;
  if (complete) complete();
}
