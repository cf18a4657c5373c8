/*
 * Builds the shared pieces of the appointment views: a stack of states, the rule that picks
 * between error and content, an empty page, a divider and a heading with two arrows. These are
 * free functions that keep nothing between calls; each hands back raw pointers for the caller to
 * place or wire up. The arrows come back without a click handler, and the divider without a size.
 */
#include "features/appointments/presentation/widgets/appointment_view_parts.h"

#include "features/appointments/presentation/providers/appointment_provider.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A calendar in a soft brand-blue circle.
class AppointmentViewPartsMark : public QWidget {
 public:
  AppointmentViewPartsMark(bool isDark, QWidget* parent) : QWidget(parent), m_dark(isDark) { setFixedSize(96, 96); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor brand = Tokens::of(m_dark).brand;
    p.setPen(Qt::NoPen);
    p.setBrush(Tokens::withAlpha(brand, m_dark ? 0.2 : 0.1));
    p.drawEllipse(rect());
    // The icon box is centred by hand: 28 + 40 + 28 = 96, the fixed side set in the constructor. A
    // new size needs new numbers here.
    LineIcons::paint(p, LineIcon::calendar, QRectF(28, 28, 40, 40), brand);
  }

 private:
  bool m_dark;
};

}  // namespace

namespace AppointmentViewParts {

AsyncView* states(QWidget* view, bool isDark, std::function<void()> onRetry, const QString& retryName) {
  auto* outer = new QVBoxLayout(view);
  outer->setContentsMargins(0, 0, 0, 0);
  AsyncView::Options options;
  options.isDark = isDark;
  options.loadingName = QStringLiteral("Loading appointments");
  options.errorHeading = QStringLiteral("Failed to load appointments");
  options.onRetry = std::move(onRetry);
  options.retryObjectName = retryName;
  // The options are moved into the stack, so they have to be complete before this line.
  auto* stack = new AsyncView(std::move(options), view);
  outer->addWidget(stack);
  return stack;
}

// Appointments already held outrank an error, so a failed reload does not wipe a filled view. This
// never picks the loading state: a load with nothing held also lands on the content.
void showHeldOrFailure(AsyncView* states, const AppointmentState& state) {
  if (state.appointments.isEmpty() && state.status == AppointmentStatus::error) {
    states->showError(state.errorMessage.value_or(QStringLiteral("Something went wrong")));
  } else {
    states->showContent();
  }
}

QWidget* emptyPage(const QString& heading, const QString& line, bool isDark, QWidget* parent) {
  auto* title = PanelParts::label(heading, AppTextStyles::h3(isDark), nullptr, Qt::AlignCenter);
  title->setObjectName(QStringLiteral("emptyHeading"));
  auto* text = PanelParts::label(line, AppTextStyles::bodyMedium(isDark, true), nullptr, Qt::AlignCenter, true);
  return CentredColumn::build(parent, {new AppointmentViewPartsMark(isDark, nullptr), title, text});
}

QFrame* divider(bool isDark, QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::NoFrame);
  // With no frame shape the frame draws nothing of its own. The line is its background, filled
  // from the palette's Window colour, so both this flag and the palette below are needed.
  line->setAutoFillBackground(true);
  QPalette palette = line->palette();
  palette.setColor(QPalette::Window, PanelParts::neutralBorder(isDark));
  line->setPalette(palette);
  return line;
}

StepHeader stepHeader(QWidget* parent, bool isDark, const QString& previousName, const QString& nextName,
                      const TextStyle& titleStyle) {
  StepHeader h;
  // The row is made without a parent, so the caller has to put it into a layout. The arrows and
  // the title already belong to the given parent widget.
  h.row = new QHBoxLayout;
  const QColor strong = PanelParts::strongText(isDark);
  h.previous = new AppIconButton(previousName, LineIcon::chevronLeft, strong, 40, 20, parent);
  h.next = new AppIconButton(nextName, LineIcon::chevronRight, strong, 40, 20, parent);
  h.title = PanelParts::label(QString(), titleStyle, parent, Qt::AlignCenter);
  h.row->addWidget(h.previous);
  // The title alone stretches, which keeps the arrows at the two ends whatever the length of the
  // heading.
  h.row->addWidget(h.title, 1);
  h.row->addWidget(h.next);
  return h;
}

}  // namespace AppointmentViewParts
