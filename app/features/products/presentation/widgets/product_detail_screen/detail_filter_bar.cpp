/*
 * Shows the chosen period as a chip with a line of resolved dates below it, and lets the user
 * change it through a bottom sheet and, for custom dates, a calendar. The bar does not change its
 * own period: a choice or a clear goes out through the change callback, and the new value comes
 * back in through setPeriod, which redraws without calling back. The sheet builds one row per
 * known period and closes with the key of the clicked row. The picking runs as a detached
 * coroutine that may outlive the bar, so it holds a guarded pointer and its own copies of the
 * values.
 */
#include "features/products/presentation/widgets/product_detail_screen/detail_filter_bar.h"

#include "features/products/presentation/widgets/product_detail_screen/detail_period.h"

#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Runs in up to two steps: the sheet gives a period key, and the key "custom" then opens the
// calendar. The parameters are taken by value because they must stay valid in the coroutine while
// it is suspended, when the bar and its members may already be gone.
QCoro::Task<> filterBarPick(QPointer<ProductDetailFilterBar> bar, QString period, std::optional<DateTimeRange> range,
                            bool isDark, DetailPeriodChange onChange) {
  OverlayOptions options;
  options.title = QStringLiteral("Select Date Range");
  QCoro::Task<std::optional<QString>> sheet =
      OverlayHost::showBottomSheet<QString>(bar, new DetailPeriodSheet(period, isDark), options);
  const std::optional<QString> key = co_await std::move(sheet);
  // The bar can be destroyed while the sheet is open, so the pointer is tested again after each
  // wait. Without a key nothing is reported and the period stays as it was.
  if (!bar || !key) co_return;
  // Every key but "custom" is complete by itself and goes out without a range.
  if (*key != QLatin1String("custom")) {
    onChange(*key, std::nullopt);
    co_return;
  }
  QCoro::Task<std::optional<DateTimeRange>> pick =
      AppCalendarDialog::pick(bar, range, QDate(2020, 1, 1), QDate(2030, 1, 1), true);
  const std::optional<DateTimeRange> picked = co_await std::move(pick);
  // Leaving the calendar without a range drops the "custom" choice too, so the owner does not
  // receive a custom period that has no dates.
  if (!bar || !picked) co_return;
  onChange(QStringLiteral("custom"), picked);
}

}  // namespace

ProductDetailFilterBar::ProductDetailFilterBar(QString period, std::optional<DateTimeRange> range, bool isDark,
                                               DetailPeriodChange onChange, QWidget* parent)
    : QWidget(parent),
      m_period(std::move(period)),
      m_range(std::move(range)),
      m_dark(isDark),
      m_onChange(std::move(onChange)) {
  setObjectName(QStringLiteral("productDetailFilterBar"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  // Starts with an empty label and inactive; the refresh at the end of the constructor fills in
  // both. That call has to come last because it uses the chip, the line and its row.
  m_chip = new AppDateRangeChip(
      QString(), false, isDark, [this] { showDateRangePickerBottomSheet(); },
      [this] {
        if (m_onChange) m_onChange(QStringLiteral("all"), std::nullopt);
      },
      this);
  col->addWidget(m_chip, 0, Qt::AlignLeft);
  m_lineRow = new QWidget(this);
  auto* row = new QHBoxLayout(m_lineRow);
  row->setContentsMargins(4, 0, 0, 0);
  row->setSpacing(6);
  row->addWidget(new IconView(LineIcon::clock, PanelParts::mutedText(isDark), 14, m_lineRow));
  m_line = PanelParts::label(QString(), AppTextStyles::bodySmall(isDark, true).withWeight(600), m_lineRow);
  m_line->setObjectName(QStringLiteral("periodRangeLine"));
  row->addWidget(m_line, 1);
  col->addWidget(m_lineRow);
  refresh();
}

// Stores and redraws without calling the change callback, so the owner can call it in answer to
// that callback without starting a loop.
void ProductDetailFilterBar::setPeriod(const QString& period, const std::optional<DateTimeRange>& range) {
  m_period = period;
  m_range = range;
  refresh();
}

// Brings the chip and the date line in step with the stored period. Any key other than "all"
// counts as an active filter.
void ProductDetailFilterBar::refresh() {
  const bool active = m_period != QLatin1String("all");
  m_chip->setLabel(detailPeriodChipLabel(m_period, m_range));
  m_chip->setActive(active);
  // An empty function takes the clear action away while the period is "all", when there is nothing
  // to clear.
  m_chip->setOnClear(active ? std::function<void()>([this] {
    if (m_onChange) m_onChange(QStringLiteral("all"), std::nullopt);
  })
                            : std::function<void()>());
  // The dates are worked out from the synchronised clock at this moment, and the text stays as it
  // is until the next refresh.
  const QString text = getResolvedDateRangeText(m_period, m_range, TimeSyncService::instance().nowLocal());
  m_line->setText(text);
  // Hides the whole row, so the clock icon does not stand alone when there is no text.
  PanelParts::showWhen(m_lineRow, !text.isEmpty());
}

void ProductDetailFilterBar::showDateRangePickerBottomSheet() {
  runDetached(filterBarPick(QPointer<ProductDetailFilterBar>(this), m_period, m_range, m_dark, m_onChange),
              "[ProductDetailFilterBar] period");
}

DetailPeriodRow::DetailPeriodRow(QString key, const QString& label, LineIcon icon, bool selected, bool isDark,
                                 QWidget* parent)
    : QAbstractButton(parent), m_key(std::move(key)), m_icon(icon), m_selected(selected), m_dark(isDark) {
  setText(label);
  setAccessibleName(label);
  // The selection is otherwise just painted, so a screen reader learns of it from this
  // description.
  if (selected) setAccessibleDescription(QStringLiteral("Selected"));
  setObjectName(QStringLiteral("period_") + m_key);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setMinimumHeight(48);
}

// Draws the whole row itself, using the text set in the constructor. Selection, keyboard focus and
// hover each bring up the frame; hover alone gets the plain border colour and no fill.
void DetailPeriodRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ColorTokens& t = Tokens::of(m_dark);
  // The inset leaves room for the frame's stroke, which would otherwise be cut at the widget's
  // edge.
  const QRectF box = QRectF(rect()).adjusted(1, 2, -1, -2);
  if (m_selected || hasFocus() || underMouse()) {
    p.setPen(QPen(m_selected || hasFocus() ? t.brand : t.border, m_selected ? 1.5 : 1));
    p.setBrush(m_selected ? Tokens::withAlpha(t.brand, m_dark ? 0.18 : 0.08) : Qt::transparent);
    p.drawRoundedRect(box, Radius::control, Radius::control);
  }
  const QColor ink = m_selected ? t.brand : t.text;
  LineIcons::paint(p, m_icon, QRectF(14, (height() - 20) / 2.0, 20, 20), m_selected ? t.brand : t.mutedText);
  QFont f = AppTextStyles::bodyMedium(m_dark).font();
  f.setBold(m_selected);
  p.setFont(f);
  p.setPen(ink);
  // The text starts 12 px after the icon, which ends at 34, and stops 44 px before the right edge.
  // The check mark starts 36 px before that edge, so 8 px stay free between them.
  p.drawText(QRect(46, 0, width() - 90, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
  if (m_selected) LineIcons::paint(p, LineIcon::check, QRectF(width() - 36, (height() - 18) / 2.0, 18, 18), t.brand);
}

DetailPeriodSheet::DetailPeriodSheet(const QString& selected, bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), Radius::large, true) {
  setObjectName(QStringLiteral("detailPeriodSheet"));
  setAccessibleName(QStringLiteral("Select Date Range"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 10, 20, 20);
  col->setSpacing(8);
  col->addWidget(new DragHandle(isDark, this), 0, Qt::AlignHCenter);
  col->addWidget(PanelParts::label(QStringLiteral("Select Date Range"), AppTextStyles::h3(isDark), this));
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* list = new QWidget;
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(4);
  for (const DetailPeriod& period : detailPeriods()) {
    const QString key = QString::fromLatin1(period.key);
    auto* row = new DetailPeriodRow(key, QString::fromLatin1(period.label), period.icon, key == selected, isDark, list);
    // The key is captured by value because the loop's variable is gone by the time of the click.
    // It becomes the sheet's result, which the waiting coroutine receives.
    connect(row, &QAbstractButton::clicked, this, [this, key] { OverlayHost::pop(this, key); });
    rows->addWidget(row);
    m_rows.append(row);
  }
  // The list was created without a parent; the scroll area takes ownership of it here.
  scroll->setWidget(list);
  PanelParts::seeThrough(scroll);
  list->setMinimumHeight(rows->sizeHint().height());
  // Measured after all rows are added. With rows of 48 px and gaps of 4, eight rows need 412 px
  // and fit, while nine need 464 and scroll within the limit of 420.
  scroll->setMinimumHeight(std::min(rows->sizeHint().height(), 420));
  col->addWidget(scroll, 1);
  // Passes the rows in display order, so the Tab key follows the list from top to bottom.
  QList<QWidget*> chain;
  for (DetailPeriodRow* row : m_rows) chain.append(row);
  PanelParts::setTabChain(chain);
}
