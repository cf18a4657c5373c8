#include "features/appointments/presentation/widgets/day_timeline_view.h"

#include "features/appointments/presentation/providers/appointment_provider.h"
#include "features/appointments/presentation/utils/appointment_looks.h"
#include "features/appointments/presentation/widgets/appointment_list_model.h"
#include "features/appointments/presentation/widgets/appointment_view_parts.h"

#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/calendar/day_timeline.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kDayTimelineTwoLines = 55;  // from this height: two title lines and the time
constexpr int kDayTimelineCustomer = 75;  // from this height: the customer line

// One appointment's block: a tint of its status colour with a bar of it at the
// left, the title, and as room allows the start and length, then the customer.
class DayTimelineViewBlocks : public DayTimelineDelegate {
 public:
  explicit DayTimelineViewBlocks(const QList<AppointmentLayoutItem>* items) : m_items(items) {}

  void paintBlock(QPainter& p, const QRect& r, int block, const TimelineBlock&,
                  const TimelineBlockPaint& state) const override {
    if (block < 0 || block >= m_items->size()) return;
    const AppointmentModel& a = m_items->at(block).record;
    const QColor color = appointments::statusColor(a.status.wire());
    const QColor surface = PanelParts::surface(state.dark);
    const QColor fill = Tokens::withAlpha(color, state.dark ? 0.15 : 0.08);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(r), 8, 8);
    p.fillPath(shape, surface);
    p.fillPath(shape, fill);
    if (state.hovered) p.fillPath(shape, Tokens::withAlpha(color, 0.06));
    p.save();
    p.setClipPath(shape);
    p.fillRect(QRect(r.left(), r.top(), 4, r.height()), color);
    p.restore();

    const QColor text = Tokens::of(state.dark).text;
    const QColor muted = PanelParts::mutedText(state.dark);
    const QRect inner = r.adjusted(12, 6, -8, -6);
    const bool tall = r.height() >= kDayTimelineTwoLines;
    QFont title = AppTextStyles::bodySmall(state.dark).withSize(12).withWeight(700).font();
    p.setFont(title);
    p.setPen(text);
    const QFontMetrics tm(title);
    int y = inner.top();
    if (tall) {
      // Up to two lines, the second cut with an ellipsis.
      const QRect two(inner.left(), y, inner.width(), 2 * tm.height());
      QString shown = a.title;
      if (tm.horizontalAdvance(shown) > inner.width()) {
        int cut = int(shown.size());
        while (cut > 0 && tm.horizontalAdvance(shown.left(cut)) > inner.width()) --cut;
        const int space = int(shown.left(cut).lastIndexOf(QLatin1Char(' ')));
        if (space > 0) cut = space;
        const QString first = shown.left(cut).trimmed();
        const QString rest = tm.elidedText(shown.mid(cut).trimmed(), Qt::ElideRight, inner.width());
        p.drawText(QRect(inner.left(), y, inner.width(), tm.height()), Qt::AlignLeft | Qt::AlignVCenter, first);
        p.drawText(QRect(inner.left(), y + tm.height(), inner.width(), tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   rest);
        y += 2 * tm.height();
      } else {
        p.drawText(two, Qt::AlignLeft | Qt::AlignTop, shown);
        y += tm.height();
      }
    } else {
      p.drawText(QRect(inner.left(), r.top(), inner.width(), r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                 tm.elidedText(a.title, Qt::ElideRight, inner.width()));
    }
    const QFont small = AppTextStyles::bodySmall(state.dark).withSize(11).withWeight(500).font();
    const QFontMetrics sm(small);
    p.setFont(small);
    p.setPen(muted);
    const auto line = [&](LineIcon icon, const QString& label) {
      y += 2;
      LineIcons::paint(p, icon, QRectF(inner.left(), y + (sm.height() - 12) / 2.0, 12, 12), muted);
      p.drawText(QRect(inner.left() + 16, y, inner.width() - 16, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                 sm.elidedText(label, Qt::ElideRight, inner.width() - 16));
      y += sm.height();
    };
    if (tall) {
      const QDateTime at = TimeSyncService::toSriLanka(a.appointmentDate);
      line(LineIcon::clock, QLocale(QLocale::English).toString(at, QStringLiteral("h:mm AP")) + QStringLiteral(" - ") +
                                a.durationLabel());
    }
    if (r.height() >= kDayTimelineCustomer && a.customer) line(LineIcon::person, a.customer->customerName);
    if (state.focused) {
      p.setPen(QPen(Tokens::of(state.dark).brand, 2));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 8, 8);
    }
  }

 private:
  const QList<AppointmentLayoutItem>* m_items;
};

}  // namespace

DayTimelineView::DayTimelineView(bool isDark, std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent), m_dark(isDark), m_day(TimeSyncService::instance().nowSriLanka().date()) {
  setObjectName(QStringLiteral("dayTimelineView"));
  m_states = AppointmentViewParts::states(this, isDark, std::move(onRetry), QStringLiteral("timelineRetry"));

  auto* content = new QWidget(m_states);
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  const QColor brand = Tokens::of(isDark).brand;
  AppointmentViewParts::StepHeader header =
      AppointmentViewParts::stepHeader(content, isDark, QStringLiteral("Previous day"), QStringLiteral("Next day"),
                                       AppTextStyles::h3(isDark).withColor(TextColors::onSurface(brand, isDark)));
  header.row->setContentsMargins(12, 8, 12, 8);
  m_previous = header.previous;
  m_next = header.next;
  m_title = header.title;
  m_title->setObjectName(QStringLiteral("timelineTitle"));
  col->addLayout(header.row);
  QFrame* divider = AppointmentViewParts::divider(isDark, content);
  divider->setFixedHeight(1);
  col->addWidget(divider);

  m_timeline = new DayTimeline(isDark, content);
  TimelineLook look;
  look.hourHeight = kHourHeight;
  look.pad = 8;
  look.labelLeft = 8;
  look.labelWidth = 48;
  look.labelPixelSize = 11;
  look.labelWeight = 600;
  look.labelAbove = true;
  look.twelveHour = true;
  look.labelLastLine = true;
  look.lineLeft = 60;
  look.lineRight = 16;
  look.axisX = 56;
  look.blocksLeft = 68;
  look.blocksRight = 16;
  look.blockGap = 4;
  look.blockInset = 0;
  look.minBlockHeight = 45;
  look.nowLine = false;
  m_timeline->setLook(look);
  m_blocks = std::make_unique<DayTimelineViewBlocks>(&m_items);
  m_timeline->setDelegate(m_blocks.get());
  m_timeline->setFocusableBlocks(true);
  col->addWidget(m_timeline, 1);
  m_states->setContentPage(content);
  m_states->showContent();

  connect(m_previous, &QToolButton::clicked, this, [this] { emit dayChanged(m_day.addDays(-1)); });
  connect(m_next, &QToolButton::clicked, this, [this] { emit dayChanged(m_day.addDays(1)); });
  connect(m_timeline, &DayTimeline::blockActivated, this, [this](int block) {
    if (block >= 0 && block < m_items.size()) emit opened(m_items.at(block).record);
  });
  relayout();
}

DayTimelineView::~DayTimelineView() = default;

void DayTimelineView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_opened) return;
  m_opened = true;
  // Opens on the 7 AM line, once the hours are laid out; the place is kept
  // from then on.
  QTimer::singleShot(0, this, [this] { m_timeline->verticalScrollBar()->setValue(kOpeningScroll); });
}

void DayTimelineView::setDay(QDate day) {
  if (!day.isValid()) day = TimeSyncService::instance().nowSriLanka().date();
  m_day = day;
  relayout();
}

void DayTimelineView::setState(const AppointmentState& state) {
  m_held = state.appointments;
  AppointmentViewParts::showHeldOrFailure(m_states, state);
  relayout();
}

void DayTimelineView::relayout() {
  m_title->setText(QLocale(QLocale::English).toString(m_day, QStringLiteral("dddd, MMMM d, yyyy")));
  m_items = calendar_layout::layoutDay<AppointmentModel>(
      m_held, m_day, [](const AppointmentModel& a) { return a.appointmentDate; },
      [](const AppointmentModel& a) { return a.durationMinutes; });
  QList<TimelineBlock> blocks;
  blocks.reserve(m_items.size());
  for (const AppointmentLayoutItem& item : std::as_const(m_items)) {
    TimelineBlock b;
    b.start = QTime(item.startMinute / 60, item.startMinute % 60);
    if (item.endMinute < 1440) b.end = QTime(item.endMinute / 60, item.endMinute % 60);
    b.title = item.record.title;
    b.color = appointments::statusColor(item.record.status.wire());
    b.accessibleName = AppointmentListModel::describeAppointment(item.record);
    blocks.append(b);
  }
  const int scroll = m_timeline->verticalScrollBar()->value();
  m_timeline->setDay(m_day);
  m_timeline->setBlocks(std::move(blocks));
  m_timeline->verticalScrollBar()->setValue(scroll);
}
