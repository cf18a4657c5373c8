/*
 * Shows the SMS quota as a banner, a usage ring and two figures, beside a card of links to the log
 * and settings pages. The constructor builds the widgets once and subscribes to the quota
 * provider; each change of the provider queues render(), which picks the loading, error or content
 * page and hands a loaded quota to showQuota(). Refreshing just invalidates the provider, so new
 * figures arrive by that same path. The last quota shown is remembered, which keeps the content
 * page up while a reload runs. Separately, applyWidth() follows the window's width and turns the
 * two cards from a stack into columns.
 */
#include "features/sms/presentation/screens/sms_dashboard_screen.h"

#include "features/sms/presentation/providers/sms_provider.h"
#include "features/sms/presentation/utils/sms_dashboard_figures.h"
#include "features/sms/presentation/widgets/sms_page_parts.h"
#include "features/sms/presentation/widgets/sms_usage_ring.h"

#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/tap_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Compared with a strict "greater than" against the window's width: 900 still stacks the cards,
// 901 puts them side by side.
constexpr int kSmsDashboardWide = 900;

// A card with a stripe of its colour down the left edge, the icon on a circle
// tinted with it, the bold title and the text below.
class SmsStatusBanner : public QFrame {
 public:
  SmsStatusBanner(const QColor& tone, LineIcon icon, const QString& title, const QString& text, bool isDark,
                  QWidget* parent)
      : QFrame(parent), m_tone(tone), m_dark(isDark) {
    setObjectName(QStringLiteral("smsStatusBanner"));
    setAccessibleName(title);
    setAccessibleDescription(text);
    auto* row = new QHBoxLayout(this);
    // The left margin is 6 wider than the right one to make room for the 6 pixel stripe that
    // paintEvent() draws, so the icon stands 16 from the stripe's edge.
    row->setContentsMargins(22, 16, 16, 16);
    row->setSpacing(14);
    row->addWidget(new IconBadge(icon, tone, Tokens::withAlpha(tone, isDark ? 0.22 : 0.14), 40, 20, true, this), 0,
                   Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    QLabel* heading = PanelParts::label(title, AppTextStyles::bodyLarge(isDark).withWeight(700), this);
    heading->setObjectName(QStringLiteral("smsBannerTitle"));
    QLabel* body = PanelParts::label(text, AppTextStyles::bodyMedium(isDark, true), this, Qt::AlignLeft, true);
    body->setObjectName(QStringLiteral("smsBannerText"));
    texts->addWidget(heading);
    texts->addWidget(body);
    row->addLayout(texts, 1);
  }
  [[nodiscard]] const QColor& tone() const { return m_tone; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so the 1 pixel border is centred on pixel middles and stays
    // inside the widget: in a banner 300 wide the outline runs from 0.5 to 299.5 and its pen
    // covers 0 to 300.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 14, 14);
    p.fillPath(shape, Tokens::of(m_dark).raisedSurface);
    // The clip rounds the stripe's left corners to the card's shape. It is undone before the
    // border is drawn, as it would cut off the outer half of the pen; the border comes last so
    // that it also runs over the stripe.
    p.save();
    p.setClipPath(shape);
    p.fillRect(QRectF(box.left(), box.top(), 6, box.height()), m_tone);
    p.restore();
    p.setPen(QPen(Tokens::of(m_dark).border, 1));
    p.drawPath(shape);
  }

 private:
  QColor m_tone;
  bool m_dark;
};

// A row of the tools card: icon, title, line and a forward arrow; the whole
// row opens its page.
TapFrame* smsToolRow(LineIcon icon, const QString& title, const QString& line, bool isDark, std::function<void()> onTap,
                     QWidget* parent) {
  auto* row = new TapFrame(std::move(onTap), parent);
  row->setObjectName(QStringLiteral("smsToolRow"));
  // The title and line are repeated on the frame because it is the frame that is tapped; a screen
  // reader landing on it then has both texts.
  row->setAccessibleName(title);
  row->setAccessibleDescription(line);
  row->setCursor(Qt::PointingHandCursor);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(4, 10, 4, 10);
  layout->setSpacing(14);
  const QColor brand = Tokens::light().brand;
  // The circle is tinted from the light theme's brand in both themes, only stronger on dark; the
  // icon itself switches to the brighter brand colour there.
  layout->addWidget(new IconBadge(icon, isDark ? ThemeColors::kBrandOnDark : brand,
                                  Tokens::withAlpha(brand, isDark ? 0.25 : 0.1), 42, 20, false, row));
  auto* texts = new QVBoxLayout();
  texts->setSpacing(2);
  texts->addWidget(PanelParts::label(title, AppTextStyles::bodyMedium(isDark).withWeight(700), row));
  texts->addWidget(PanelParts::label(line, AppTextStyles::bodySmall(isDark, true), row, Qt::AlignLeft, true));
  layout->addLayout(texts, 1);
  layout->addWidget(new IconView(LineIcon::chevronRight, PanelParts::mutedText(isDark), 18, row));
  return row;
}

// One of the two figures under the ring: its caption over its value.
QLabel* smsFigure(QBoxLayout* into, const QString& caption, const QString& objectName, bool isDark, QWidget* parent) {
  auto* column = new QVBoxLayout();
  column->setSpacing(2);
  column->addWidget(PanelParts::label(caption, AppTextStyles::bodySmall(isDark, true), parent, Qt::AlignCenter));
  // Coloured through its palette (the remaining figure changes colour).
  auto* value = new QLabel(parent);
  value->setAlignment(Qt::AlignCenter);
  AppTextStyles::h2(isDark).applyTo(value);
  value->setObjectName(objectName);
  column->addWidget(value);
  // Both figures get stretch 1, so they share the width equally and the divider between them stays
  // in the middle. The value label is returned empty, and showQuota() fills it.
  into->addLayout(column, 1);
  return value;
}

}  // namespace

// Everything that render() and applyWidth() touch has to exist before they are called, so the
// widgets come first, then the subscription, then the first layout and drawing. The theme is read
// once here and passed down to the parts as they are built.
SmsDashboardScreen::SmsDashboardScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("smsDashboardScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  CustomAppBarOptions bar;
  bar.title = QStringLiteral("SMS Dashboard");
  const bool dark = m_dark;
  bar.actions = makeAppBarActions({[this, dark]() -> QWidget* {
    QPushButton* button =
        PanelParts::iconButton(LineIcon::refresh, QStringLiteral("Refresh"),
                               dark ? ThemeColors::kOnAccent : ThemeColors::Palette::kSlate700, 40, 20, nullptr);
    button->setObjectName(QStringLiteral("smsDashboardRefresh"));
    connect(button, &QPushButton::clicked, this, [this] { refresh(); });
    return button;
  }});
  layout->addWidget(new CustomAppBar(container, bar, this));

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading SMS quota");
  states.errorStyle = AppTextStyles::bodyMedium(m_dark).withColor(TextColors::error(m_dark));
  states.onRetry = [this] { refresh(); };
  states.errorObjectName = QStringLiteral("smsQuotaError");
  states.retryObjectName = QStringLiteral("smsQuotaRetry");
  m_body = new AsyncView(std::move(states), this);

  // Has no parent yet; it is handed to the scroll page further down, once both cards are in it.
  auto* content = new QWidget();
  m_columns = new QBoxLayout(QBoxLayout::TopToBottom, content);
  m_columns->setContentsMargins(0, 0, 0, 0);
  m_columns->setSpacing(20);
  // The banner and the usage card share this widget, so a banner put at index 0 of its layout sits
  // above the usage card in both the stacked and the side-by-side arrangement.
  m_leftColumn = new QWidget(content);
  m_left = new QVBoxLayout(m_leftColumn);
  m_left->setContentsMargins(0, 0, 0, 0);
  m_left->setSpacing(20);

  Card* usage = SmsPageParts::card(m_dark, QStringLiteral("smsUsageCard"), m_leftColumn);
  auto* usageColumn = new QVBoxLayout(usage);
  usageColumn->setContentsMargins(24, 20, 24, 22);
  usageColumn->setSpacing(16);
  usageColumn->addWidget(PanelParts::label(QStringLiteral("Monthly SMS Usage"), AppTextStyles::h3(m_dark), usage));
  m_ring = new SmsUsageRing(m_dark, usage);
  // A fixed size keeps the ring from stretching with the card when the columns change width.
  m_ring->setFixedSize(200, 200);
  usageColumn->addWidget(m_ring, 0, Qt::AlignHCenter);
  auto* figures = new QHBoxLayout();
  figures->setSpacing(0);
  m_remaining = smsFigure(figures, QStringLiteral("Remaining"), QStringLiteral("smsRemaining"), m_dark, usage);
  auto* line = new QFrame(usage);
  line->setFrameShape(QFrame::VLine);
  line->setFixedWidth(1);
  line->setAutoFillBackground(true);
  QPalette linePalette = line->palette();
  // Both palette roles get the border colour, so the line looks the same whether a pixel comes
  // from the background fill or from the frame's own drawing.
  linePalette.setColor(QPalette::Window, Tokens::of(m_dark).border);
  linePalette.setColor(QPalette::WindowText, Tokens::of(m_dark).border);
  line->setPalette(linePalette);
  figures->addWidget(line);
  m_cycle = smsFigure(figures, QStringLiteral("Reset Cycle"), QStringLiteral("smsResetCycle"), m_dark, usage);
  usageColumn->addLayout(figures);
  m_left->addWidget(usage);
  m_columns->addWidget(m_leftColumn);

  Card* tools = SmsPageParts::card(m_dark, QStringLiteral("smsToolsCard"), content);
  m_tools = tools;
  auto* toolsColumn = new QVBoxLayout(tools);
  toolsColumn->setContentsMargins(20, 18, 20, 14);
  toolsColumn->setSpacing(4);
  toolsColumn->addWidget(PanelParts::label(QStringLiteral("Tools & Configurations"), AppTextStyles::h3(m_dark), tools));
  toolsColumn->addSpacing(6);
  toolsColumn->addWidget(smsToolRow(
      LineIcon::history, QStringLiteral("SMS Transmission Logs"),
      QStringLiteral("Check message bodies and gateway deliveries"), m_dark,
      [this] { open(QStringLiteral("/sms/logs")); }, tools));
  toolsColumn->addWidget(PanelParts::divider(m_dark, tools));
  toolsColumn->addWidget(smsToolRow(
      LineIcon::chatBubble, QStringLiteral("Notification Templates"),
      QStringLiteral("Customize SMS alerts and registration masks"), m_dark,
      [this] { open(QStringLiteral("/sms/settings")); }, tools));
  // The tools card must be the second item of m_columns, after the left column: applyWidth() sets
  // the stretch factors by index.
  m_columns->addWidget(tools, 0, Qt::AlignTop);

  m_body->setContentPage(SmsPageParts::scrollPage(content, m_body));
  layout->addWidget(m_body, 1);

  auto* reload = new QShortcut(QKeySequence(Qt::Key_F5), this);
  // F5 works while the focus is in this screen or one of its children, so another page in the same
  // window can have its own F5.
  reload->setContext(Qt::WidgetWithChildrenShortcut);
  connect(reload, &QShortcut::activated, this, [this] { refresh(); });

  // Watching keeps the quota (and its load) alive while the dashboard shows.
  m_quota = container.listen(smsQuotaProvider, [this] { QTimer::singleShot(0, this, [this] { render(); }); });
  // The listener above puts render() off to the next turn of the event loop, so widgets are not
  // replaced in the middle of a provider's notification. The timer has this screen as its context,
  // so Qt drops a queued call if the screen is destroyed first. The direct calls here draw the
  // state that exists already, without waiting for a change.
  applyWidth();
  render();
}

SmsDashboardScreen::~SmsDashboardScreen() = default;

QString SmsDashboardScreen::shownBody() const { return m_body->stateName(); }

// Draws nothing itself. The provider's changes reach render() through the subscription, and
// m_shown keeps the present figures up until a result arrives.
void SmsDashboardScreen::refresh() { m_container.invalidate(smsQuotaProvider); }

void SmsDashboardScreen::open(const QString& path) { SmsPageParts::push(m_router, path); }

void SmsDashboardScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyWidth();
}

void SmsDashboardScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The breakpoint depends on the window, not on this widget, and the screen may have been built
  // before it was placed in its window, so the width is measured again when it shows.
  applyWidth();
}

void SmsDashboardScreen::applyWidth() {
  const bool wide = ResponsiveUtils::windowSize(this).width() > kSmsDashboardWide;
  // Resize events come in a stream while the user drags; the layout is touched only when the
  // breakpoint is crossed. The direction is compared too, so that m_wide and the layout cannot
  // disagree.
  if (wide == m_wide && m_columns->direction() == (wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom)) return;
  m_wide = wide;
  m_columns->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  // Side by side, the width is shared 3 to 2 as far as the cards' minimum sizes allow: of 1000
  // pixels, 20 are spacing and the other 980 split into 588 and 392. Stacked, both factors go back
  // to 0 so that neither card is stretched in height.
  m_columns->setStretch(0, wide ? 3 : 0);
  m_columns->setStretch(1, wide ? 2 : 0);
  m_columns->setAlignment(m_leftColumn, Qt::AlignTop);
}

// The order of the tests decides what shows. A value wins over an error; an error replaces the
// figures even if some were shown before; with neither, earlier figures stay up, and the loading
// page appears only when there has been no quota yet.
void SmsDashboardScreen::render() {
  const AsyncValue<SmsQuotaModel>& state = m_container.read(smsQuotaProvider).state();
  if (state.hasValue()) {
    m_shown = state.value();
    showQuota(state.value());
    m_body->showContent();
  } else if (state.hasError()) {
    m_body->showError(QStringLiteral("Failed to load SMS quota: ") + state.error());
  } else if (m_shown) {
    m_body->showContent();  // a refresh: the figures stay meanwhile
  } else {
    m_body->showLoading();
  }
}

// Brings the widgets in line with one quota. The banner is built anew each time because its
// colour, icon and texts are fixed at construction; the ring and labels are updated in place.
void SmsDashboardScreen::showQuota(const SmsQuotaModel& quota) {
  const SmsDashboardFigures figures = SmsDashboardFigures::of(quota);
  // Deleting a widget also takes it out of its layout, and deleting null on the first call does
  // nothing. The pointer is cleared at once because a quota without a banner skips the block
  // below, and banner() would otherwise return a destroyed widget.
  delete m_banner;
  m_banner = nullptr;
  if (figures.banner) {
    const SmsDashboardFigures::Banner kind = *figures.banner;
    const bool danger = SmsDashboardFigures::toneOf(kind) == SmsDashboardFigures::Tone::danger;
    // Paused and adminDisabled have icons of their own; other kinds share the warning sign. The
    // colour is chosen separately, by tone, so two banners with the same icon can differ in
    // colour.
    const LineIcon icon = kind == SmsDashboardFigures::Banner::paused          ? LineIcon::pause
                          : kind == SmsDashboardFigures::Banner::adminDisabled ? LineIcon::shieldSlash
                                                                               : LineIcon::warning;
    m_banner = new SmsStatusBanner(danger ? Tokens::light().danger : Tokens::light().warning, icon,
                                   SmsDashboardFigures::titleOf(kind), figures.textOf(kind), m_dark, m_leftColumn);
    m_left->insertWidget(0, m_banner);
  }
  m_ring->setFigures(figures.used, figures.allocation, figures.progress, figures.low);
  m_remaining->setText(QString::number(figures.remaining));
  // The same low flag colours the ring and this figure, so they change together. The style is
  // applied on every call, so the colour returns to the brand once the quota is no longer low.
  const QColor remaining = figures.low ? Tokens::light().danger : Tokens::light().brand;
  AppTextStyles::h2(m_dark).withColor(TextColors::onSurface(remaining, m_dark)).applyTo(m_remaining);
  // Converted before formatting so that the day is the one in Sri Lanka, whatever zone the
  // computer is set to: 18:30 UTC is already 00:00 of the next day there (+5:30).
  m_cycle->setText(
      AppDateUtils::formatWith(TimeSyncService::toSriLanka(quota.cycleStartDate), QStringLiteral("MMM dd")));
}
