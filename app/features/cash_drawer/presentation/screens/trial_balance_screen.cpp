/*
 * Shows the trial balance by listening to one asynchronous provider and rebuilding a column of
 * widgets from its answer. Changes of the balance or of the business go through m_renderSoon to
 * render(), which picks the loading, error or content view, and build() fills the column when
 * there is a value. reload() merely invalidates the provider; the fresh result comes back by the
 * same path. m_answered records that a first reply has arrived, after which loading no longer
 * replaces what is on screen.
 */
#include "features/cash_drawer/presentation/screens/trial_balance_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/cash_drawer/data/services/reports_service.h"
#include "features/cash_drawer/presentation/utils/audit_texts.h"
#include "features/cash_drawer/presentation/widgets/audit_parts.h"
#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The icon header gets the plain accent colour, while the amount uses the variant that
// TextColors::onSurface derives for the current theme.
QWidget* trialBalanceTotal(const QString& caption, LineIcon icon, const QString& amount, const QColor& color,
                           bool isDark, QWidget* parent) {
  auto* card = new drawerui::DrawerCardFrame("trialBalanceTotal", isDark, parent);
  const QColor ink = TextColors::onSurface(color, isDark);
  card->column()->addLayout(auditui::header(icon, color, caption, isDark, card));
  auto* value = PanelParts::label(amount, AppTextStyles::h2(isDark).withWeight(800).withColor(ink), card);
  value->setObjectName(QStringLiteral("trialBalanceTotalValue"));
  card->column()->addWidget(value);
  // Joins caption and amount, so a screen reader hears "TOTAL DEBITS (DR): " with its figure as
  // one phrase.
  card->setAccessibleName(caption + QStringLiteral(": ") + amount);
  return card;
}

}  // namespace

// The model's isBalanced flag decides, not netImbalance. A balanced ledger prints a fixed 0.00, so
// a leftover fraction in netImbalance would not appear; a code of " lkr " gives "(Net Imbalance:
// LKR 0.00)".
QString TrialBalanceScreen::bannerLine(const TrialBalanceModel& m, const QString& code) {
  if (m.isBalanced) {
    return QStringLiteral("Total Debits strictly equal Total Credits (Net Imbalance: ") + code.trimmed().toUpper() +
           QStringLiteral(" 0.00)");
  }
  return QStringLiteral("Net Imbalance: ") + auditText::money(m.netImbalance, code);
}

// The order matters: render() at the end uses m_states and m_column, so both must exist before it
// runs and before the listeners are attached.
TrialBalanceScreen::TrialBalanceScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container) {
  setObjectName(QStringLiteral("trialBalanceScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  const QPointer<TrialBalanceScreen> self(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Trial Balance Audit");
  bar.actions = auditui::refreshAction(this, QStringLiteral("Refresh Ledger"), "trialBalanceRefresh", m_dark,
                                       [this] { reload(); });
  layout->addWidget(new CustomAppBar(container, bar, this));

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading trial balance");
  states.errorHeading = QStringLiteral("Failed to load Trial Balance");
  states.errorHeadingStyle = AppTextStyles::h3(m_dark).withColor(TextColors::error(m_dark));
  states.errorObjectName = QStringLiteral("trialBalanceError");
  states.retryObjectName = QStringLiteral("trialBalanceRetry");
  states.onRetry = [self] {
    if (self) self->reload();
  };
  m_states = new AsyncView(std::move(states), this);
  // Created once and kept for the screen's life; a rebuild empties its column but leaves this
  // widget, and so the scroll area around it, in place.
  m_content = new QWidget;
  m_content->setObjectName(QStringLiteral("trialBalanceContent"));
  m_column = new QVBoxLayout(m_content);
  m_column->setContentsMargins(16, 16, 16, 24);
  m_column->setSpacing(14);
  auto* scroll = auditui::scrollArea(m_content, m_states);
  m_states->setContentPage(scroll);
  layout->addWidget(new ResponsiveContentWrapper(m_states, {}, this), 1);
  auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
  // Limits F5 to when the focus is on this widget or one of its children, so it does not fire for
  // another part of the window.
  f5->setContext(Qt::WidgetWithChildrenShortcut);
  connect(f5, &QShortcut::activated, this, [this] { reload(); });

  const auto schedule = [self] {
    if (self) self->m_renderSoon();
  };
  m_balance = container.listen(trialBalanceProvider, schedule);
  // The business matters because build() writes the currency code into the text of the amounts; a
  // new currency needs new labels, not just new data.
  m_business = container.listen(businessProvider, schedule);
  render();
}

TrialBalanceScreen::~TrialBalanceScreen() = default;

// Touches no widget itself. The old figures stay because render() returns early while the provider
// is loading again.
void TrialBalanceScreen::reload() { m_container.invalidate(trialBalanceProvider); }

QString TrialBalanceScreen::shownState() const { return m_states->stateName(); }

// The checks run in a fixed order: loading first, then error, then value, so value() is read only
// once neither of the others applies.
void TrialBalanceScreen::render() {
  const AsyncValue<TrialBalanceModel>& value = m_container.read(trialBalanceProvider).state();
  if (value.isLoading()) {
    // A reload keeps what it replaces until its reply.
    if (!m_answered) m_states->showLoading();
    return;
  }
  // Set before the error test, so a failure counts as an answer too. A retry after a failed first
  // load therefore leaves the error view up until the next reply, instead of returning to the
  // loading view.
  m_answered = true;
  if (value.hasError()) {
    m_states->showError(value.error());
    return;
  }
  // The column is filled before the view switches, so the content page does not appear with the
  // previous figures or empty.
  build(value.value());
  m_states->showContent();
}

void TrialBalanceScreen::build(const TrialBalanceModel& m) {
  namespace P = ThemeColors::Palette;
  // Every build starts from an empty column. Labels and tiles of the last build must not be held
  // on to elsewhere; the object names given below are the way to find the current ones.
  LayoutClear::clear(m_column, LayoutClear::Delete::detached);
  const QString code = auditui::currencyCode(m_container);
  const bool dark = m_dark;

  // One tone feeds the banner's tint and its icon badge, and the title's ink is derived from it,
  // so the three cannot disagree about the verdict.
  const QColor tone = m.isBalanced ? P::kGreen600 : P::kRed600;
  auto* banner = new AuditTintBox(tone, 0.08, m_content, 14);
  banner->setObjectName(QStringLiteral("trialBalanceBanner"));
  auto* line = new QHBoxLayout(banner);
  line->setContentsMargins(16, 14, 16, 14);
  line->setSpacing(14);
  line->addWidget(new IconBadge(m.isBalanced ? LineIcon::check : LineIcon::exclamationCircle, ThemeColors::kOnAccent,
                                tone, 40, 22, true, banner),
                  0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  const QColor ink = TextColors::onSurface(tone, dark);
  auto* title = PanelParts::label(
      m.isBalanced ? QStringLiteral("GENERAL LEDGER BALANCED") : QStringLiteral("IMBALANCE DETECTED IN LEDGER"),
      AppTextStyles::bodyLarge(dark).withWeight(900).withColor(ink), banner);
  title->setObjectName(QStringLiteral("trialBalanceBannerTitle"));
  texts->addWidget(title);
  auto* sub = PanelParts::label(bannerLine(m, code), AppTextStyles::bodyMedium(dark), banner, Qt::AlignLeft, true);
  sub->setObjectName(QStringLiteral("trialBalanceBannerLine"));
  texts->addWidget(sub);
  line->addLayout(texts, 1);
  m_column->addWidget(banner);

  auto* totals = new QHBoxLayout;
  totals->setSpacing(12);
  // Both totals are added with stretch 1 and so share the width equally, whatever the length of
  // their amounts.
  totals->addWidget(trialBalanceTotal(QStringLiteral("TOTAL DEBITS (DR)"), LineIcon::arrowDownLeft,
                                      auditText::money(m.totalDebits, code), P::kBlue600, dark, m_content),
                    1);
  totals->addWidget(trialBalanceTotal(QStringLiteral("TOTAL CREDITS (CR)"), LineIcon::arrowUpRight,
                                      auditText::money(m.totalCredits, code), P::kTeal600, dark, m_content),
                    1);
  m_column->addLayout(totals);

  // The number is the size of the account list, so an empty ledger reads "(0 ACCOUNTS)" with no
  // tiles under it.
  auto* header = drawerui::caption(QStringLiteral("ACCOUNT BALANCES BREAKDOWN (") + QString::number(m.accounts.size()) +
                                       QStringLiteral(" ACCOUNTS)"),
                                   dark, m_content);
  header->setObjectName(QStringLiteral("trialBalanceHeader"));
  m_column->addWidget(header);
  for (const TrialBalanceAccountItem& a : m.accounts) {
    auto* tile = new drawerui::DrawerCardFrame("trialBalanceAccount", dark, m_content);
    const QString name = TrialBalanceAccountItem::displayName(a.accountType);
    auto* first = new QHBoxLayout;
    auto* nameLabel = PanelParts::label(name, AppTextStyles::bodyLarge(dark).withWeight(800), tile);
    nameLabel->setObjectName(QStringLiteral("trialBalanceAccountName"));
    first->addWidget(nameLabel, 1);
    first->addWidget(PanelParts::label(QString::number(a.transactionCount) + QStringLiteral(" postings"),
                                       AppTextStyles::bodySmall(dark, true), tile, Qt::AlignRight));
    tile->column()->addLayout(first);
    auto* second = new QHBoxLayout;
    second->setSpacing(12);
    // Adds one caption-over-amount column to the second row of the current tile. It captures tile
    // and second by reference, so it is made anew for each account. The returned label lets the
    // caller refine the net figure.
    const auto figure = [&](const QString& caption, double amount, const QColor& color, Qt::Alignment align) {
      auto* c = new QVBoxLayout;
      c->setSpacing(2);
      c->addWidget(PanelParts::label(caption, AppTextStyles::bodySmall(dark, true), tile, align));
      TextStyle style = AppTextStyles::bodyMedium(dark).withWeight(800);
      // Debit and credit pass {}, an invalid QColor, and so keep the style's own colour; the net
      // figure passes a real one.
      if (color.isValid()) style = style.withColor(TextColors::onSurface(color, dark));
      auto* value = PanelParts::label(auditText::money(amount, code), style, tile, align);
      value->setObjectName(QStringLiteral("trialBalanceFigure"));
      c->addWidget(value);
      second->addLayout(c, 1);
      return value;
    };
    figure(QStringLiteral("Total Debit (DR)"), a.debit, {}, Qt::AlignLeft);
    figure(QStringLiteral("Total Credit (CR)"), a.credit, {}, Qt::AlignLeft);
    // The net comes from the model and is not recomputed from the two sides. With 500 debit and
    // 800 credit a net of -300 is teal, while 300 or exactly 0 is blue.
    QLabel* net = figure(QStringLiteral("Net Balance (DR - CR)"), a.netBalance,
                         a.netBalance >= 0 ? P::kBlue600 : P::kTeal600, Qt::AlignRight);
    // Replaces the name set inside figure(), so a search for "trialBalanceFigure" finds the debit
    // and credit labels but not the net.
    net->setObjectName(QStringLiteral("trialBalanceNet"));
    // Mirrors the colour choice above as readable text; both use the same test and have to change
    // together.
    net->setProperty("tone", a.netBalance >= 0 ? QStringLiteral("blue") : QStringLiteral("teal"));
    tile->column()->addLayout(second);
    tile->setAccessibleName(name);
    m_column->addWidget(tile);
  }
  // Must come after the last tile, so that spare height collects at the bottom instead of
  // spreading the tiles apart.
  m_column->addStretch(1);
}
