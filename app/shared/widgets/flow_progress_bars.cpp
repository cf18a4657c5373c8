/*
 * Shows progress through a paged flow as a row of equal bars, filled up to the current step. The
 * constructor makes one bar per page, and setCurrentStep restyles them all from the zero-based
 * step that colors() also reads.
 */
#include "shared/widgets/flow_progress_bars.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>

namespace {

QColor flowBarColor(bool on, bool dark, bool trackGrey) {
  if (on) return Tokens::light().brand;
  return trackGrey ? ThemeColors::inactiveTrack(dark) : PanelParts::neutralBorder(dark);
}

}  // namespace

FlowProgressBars::FlowProgressBars(int pages, bool isDark, QWidget* parent, bool trackGrey)
    : QWidget(parent), m_dark(isDark), m_trackGrey(trackGrey) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 0, 16, 0);
  row->setSpacing(8);
  for (int i = 0; i < pages; ++i) {
    auto* bar = new QWidget(this);
    bar->setFixedHeight(6);
    bar->setAttribute(Qt::WA_StyledBackground, true);
    row->addWidget(bar, 1);
    m_bars.push_back(bar);
  }
  // Has to follow the loop, because it styles only bars that already exist.
  setCurrentStep(0);
}

// With three pages, step 1 fills the first two bars. The step is not clamped: a negative one fills
// none, one past the end fills all.
void FlowProgressBars::setCurrentStep(int step) {
  m_step = step;
  for (int i = 0; i < static_cast<int>(m_bars.size()); ++i) {
    m_bars[i]->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;")
                                 .arg(flowBarColor(i <= m_step, m_dark, m_trackGrey).name()));
  }
}

QStringList FlowProgressBars::colors() const {
  QStringList out;
  for (int i = 0; i < static_cast<int>(m_bars.size()); ++i) {
    out << (i <= m_step ? QStringLiteral("blue") : QStringLiteral("grey"));
  }
  return out;
}
