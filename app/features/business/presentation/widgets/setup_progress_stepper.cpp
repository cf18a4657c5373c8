/*
 * Shows the setup steps as a panel of markers, names and connecting lines, in a column or in a
 * row, and reports which step was tapped. The constructor stores the new state and the previous
 * one, then builds the children once; current step and completion have no setters, so a change
 * calls for a new stepper that is handed the old state. dotLook() and the two connector rules turn
 * a state into looks and colours. They are run on both states, and StepDot and Connector animate
 * from the first result to the second. Taps travel from TapFilter through tappable() to the
 * callback.
 */
#include "features/business/presentation/widgets/setup_progress_stepper.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/panel_parts.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

const QColor& kGreen = Tokens::light().success;
using Tokens::withAlpha;
const QColor& kGreyLight = ThemeColors::kGreyLine;
const QColor& kMutedText = ThemeColors::kGrey;

QColor mix(const QColor& a, const QColor& b, double t) { return Tokens::blend(a, b, t); }

QColor connectorGrey(bool dark) { return dark ? Tokens::dark().border : kGreyLight; }

// The marker of one step: a 38 px circle whose look changes over 250 ms.
class StepDot : public QWidget {
 public:
  // Takes the look to start from and the look to end on. m_t is the eased progress between them, 0
  // for the old look and 1 for the new, and paintEvent() blends by it.
  StepDot(SetupProgressStepper::DotLook from, SetupProgressStepper::DotLook look, LineIcon icon, QWidget* parent)
      : QWidget(parent), m_icon(icon), m_look(std::move(look)), m_from(std::move(from)) {
    setFixedSize(38, 38);
    setCursor(Qt::PointingHandCursor);
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(250);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      m_t = v.toDouble();
      update();
    });
    // Equal looks need no animation, but m_t must still be set to 1 to mark the new look as
    // reached. The unstarted animation stays a child of the marker and goes with it.
    if (m_look == m_from) {
      m_t = 1.0;
    } else {
      animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
  }
  [[nodiscard]] const SetupProgressStepper::DotLook& look() const { return m_look; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Halfway from a 1.0 border to a 2.5 one, m_t of 0.5 gives a width of 1.75.
    const double width = m_from.borderWidth + (m_look.borderWidth - m_from.borderWidth) * m_t;
    p.setPen(QPen(mix(m_from.border, m_look.border, m_t), width));
    p.setBrush(mix(m_from.fill, m_look.fill, m_t));
    // The pen is centred on the outline, so half its width lies outside. Insetting by that half
    // plus 0.5 keeps the ring and its smoothed edge inside the widget: a 2.5 border gives 1.75.
    const double inset = width / 2.0 + 0.5;
    p.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    const QRectF iconBox(10, 10, 18, 18);
    // Icon and icon colour come from the new look at once; only fill, border and border width are
    // blended.
    LineIcons::paint(p, m_look.checkMark ? LineIcon::check : m_icon, iconBox, m_look.iconColor);
  }

 private:
  LineIcon m_icon;
  SetupProgressStepper::DotLook m_look;
  SetupProgressStepper::DotLook m_from;
  double m_t = 0.0;
};

// A line between markers whose colour changes over 300 ms.
class Connector : public QWidget {
 public:
  // Starts out showing the from colour and fades to the final one. A horizontal line stretches to
  // fill its cell, while a vertical one has a fixed length of 24.
  Connector(const QColor& color, const QColor& from, Qt::Orientation orientation, QWidget* parent)
      : QWidget(parent), m_color(color), m_shown(from) {
    if (orientation == Qt::Horizontal) {
      setFixedHeight(2);
      setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
      setFixedSize(2, 24);
    }
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(300);
    animation->setStartValue(from);
    animation->setEndValue(color);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      m_shown = v.value<QColor>();
      update();
    });
    if (from == color) {
      m_shown = color;
    } else {
      animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), m_shown);
  }

 private:
  QColor m_color;
  QColor m_shown;
};

// Calls back on a left click released over the widget.
class TapFilter : public QObject {
 public:
  TapFilter(std::function<void()> onTap, QObject* parent) : QObject(parent), m_onTap(std::move(onTap)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      auto* widget = qobject_cast<QWidget*>(watched);
      // A press that is dragged off and released outside does not count as a tap.
      if (mouse->button() == Qt::LeftButton && widget && widget->rect().contains(mouse->position().toPoint())) {
        m_onTap();
        // Consuming the release matters for nested targets: in the column form both a marker and
        // the row around it carry a filter, and a release passed on from the marker would report
        // the same tap twice.
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> m_onTap;
};

}  // namespace

// The combined case has to be tested first, or a finished step that is also current would get the
// thinner, paler border of a merely finished one. A current step that is not finished is the one
// case with a solid accent fill, and it keeps its own icon.
SetupProgressStepper::DotLook SetupProgressStepper::dotLook(bool complete, bool current, bool isDark) {
  const QColor accent = Tokens::light().brand;
  if (complete && current) return {withAlpha(accent, 0.1), accent, 2.5, true, accent};
  if (complete) return {withAlpha(accent, 0.1), withAlpha(accent, 0.5), 1.5, true, accent};
  if (current) return {accent, accent, 2.5, false, ThemeColors::kOnAccent};
  return {isDark ? Tokens::dark().raisedSurface : ThemeColors::kGreyFill,
          isDark ? Tokens::dark().border : ThemeColors::kGreyBorder, 1.0, false, kMutedText};
}

// Needs both ends finished. It reads position + 1, so position must stay below the last step,
// which the builders ensure by making no connector after it.
bool SetupProgressStepper::verticalConnectorLit(int position, const SetupCompletion& completion) {
  return completion[static_cast<size_t>(position)] && completion[static_cast<size_t>(position + 1)];
}

bool SetupProgressStepper::horizontalConnectorLit(int position, int currentStep, const SetupCompletion& completion) {
  return completion[static_cast<size_t>(position + 1)] || currentStep > position;
}

SetupProgressStepper::SetupProgressStepper(int currentStep, SetupCompletion completion,
                                           std::function<void(int)> onStepTapped, Qt::Orientation axis, bool isDark,
                                           std::optional<Shown> before, QWidget* parent)
    : QWidget(parent),
      m_current(currentStep),
      m_completion(completion),
      m_before(before.value_or(Shown{currentStep, completion})),
      m_onTap(std::move(onStepTapped)),
      m_axis(axis),
      m_dark(isDark) {
  setAttribute(Qt::WA_StyledBackground, false);
  // Must come before the build calls, because tappable() indexes this list by step position.
  m_targets.resize(SetupSteps::kCount);
  if (axis == Qt::Vertical) {
    buildVertical();
  } else {
    buildHorizontal();
  }
}

// A position out of range yields an empty list.
QList<QWidget*> SetupProgressStepper::tapTargets(int position) const { return m_targets.value(position); }

// Only buildVertical() fills m_status, so the row form returns an empty string for any position
// from zero up. Negative positions are not checked for.
QString SetupProgressStepper::statusText(int position) const {
  return position < m_status.size() ? m_status[position]->text() : QString();
}

// Makes a widget report taps for a step and returns it, so the call can be wrapped around a widget
// on its way into a layout. The filter is a child of the widget and lives as long as it does.
QWidget* SetupProgressStepper::tappable(QWidget* widget, int position) {
  widget->setCursor(Qt::PointingHandCursor);
  widget->installEventFilter(new TapFilter(
      [this, position] {
        if (m_onTap) m_onTap(position);
      },
      widget));
  m_targets[position].push_back(widget);
  return widget;
}

void SetupProgressStepper::buildVertical() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(0);
  for (int i = 0; i < SetupSteps::kCount; ++i) {
    const SetupStepInfo& info = SetupSteps::at(i);
    const bool current = i == m_current;
    const bool complete = m_completion[static_cast<size_t>(i)];
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    const bool wasComplete = m_before.completion[static_cast<size_t>(i)];
    // The first look is computed from the previous state and the second from the present one,
    // which is what gives the marker its transition.
    auto* dot = new StepDot(dotLook(wasComplete, i == m_before.currentStep, m_dark), dotLook(complete, current, m_dark),
                            info.icon, row);
    tappable(dot, i);
    h->addWidget(dot, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new QLabel(info.name, row);
    const QColor nameColor = current ? TextColors::onSurface(Tokens::light().brand, m_dark)
                                     : (complete ? (Tokens::of(m_dark).text) : PanelParts::mutedText(m_dark));
    AppTextStyles::bodyMedium(m_dark).withWeight(current || complete ? 700 : 400).withColor(nameColor).applyTo(name);
    auto* status = new QLabel(row);
    // Being current wins over being complete, so a finished step that is open reads "In Progress"
    // although its marker carries the check mark.
    if (current) {
      status->setText(QStringLiteral("In Progress"));
      AppTextStyles::bodySmall(m_dark).withColor(TextColors::onSurface(Tokens::light().brand, m_dark)).applyTo(status);
    } else if (complete) {
      status->setText(QStringLiteral("Completed"));
      AppTextStyles::bodySmall(m_dark).withColor(TextColors::onSurface(kGreen, m_dark)).applyTo(status);
    } else {
      status->setText(QStringLiteral("Pending"));
      AppTextStyles::bodySmall(m_dark).withColor(PanelParts::mutedText(m_dark)).applyTo(status);
    }
    m_status.push_back(status);
    texts->addWidget(name);
    texts->addWidget(status);
    h->addLayout(texts, 1);
    tappable(row, i);
    column->addWidget(row);
    if (i + 1 < SetupSteps::kCount) {
      const QColor color = verticalConnectorLit(i, m_completion) ? Tokens::light().brand : connectorGrey(m_dark);
      const QColor was = verticalConnectorLit(i, m_before.completion) ? Tokens::light().brand : connectorGrey(m_dark);
      auto* holder = new QHBoxLayout;
      // The marker is 38 wide with its centre at 19, so a 2 px line starting at 18 covers 18 to
      // 20.
      holder->setContentsMargins(18, 4, 0, 4);  // under the marker's centre
      holder->addWidget(new Connector(color, was, Qt::Vertical, this));
      holder->addStretch();
      column->addLayout(holder);
    }
  }
  column->addStretch();
}

void SetupProgressStepper::buildHorizontal() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 14, 12, 14);
  column->setSpacing(10);
  // Markers sit at the centres of four equal columns, so names line up under them.
  auto* dots = new QHBoxLayout;
  dots->setSpacing(0);
  auto* names = new QHBoxLayout;
  names->setSpacing(0);
  for (int i = 0; i < SetupSteps::kCount; ++i) {
    const SetupStepInfo& info = SetupSteps::at(i);
    const bool current = i == m_current;
    const bool complete = m_completion[static_cast<size_t>(i)];
    auto* cell = new QHBoxLayout;
    cell->setSpacing(6);
    const QColor grey = connectorGrey(m_dark);
    // The stretch between two markers is made of two connectors, one in each neighbouring cell.
    // Both are built with the index of the left step: line(1) ends the cell of step 1 and starts
    // the cell of step 2, so the halves share colour and fade.
    const auto line = [&](int after) {
      const QColor color = horizontalConnectorLit(after, m_current, m_completion) ? Tokens::light().brand : grey;
      const QColor was =
          horizontalConnectorLit(after, m_before.currentStep, m_before.completion) ? Tokens::light().brand : grey;
      return new Connector(color, was, Qt::Horizontal, this);
    };
    if (i > 0) {
      cell->addWidget(line(i - 1), 1);
    } else {
      // An empty stretch takes the place of the missing line, keeping the first marker centred in
      // its cell; the last cell does the same on its right.
      cell->addStretch(1);
    }
    const bool wasComplete = m_before.completion[static_cast<size_t>(i)];
    cell->addWidget(tappable(new StepDot(dotLook(wasComplete, i == m_before.currentStep, m_dark),
                                         dotLook(complete, current, m_dark), info.icon, this),
                             i));
    if (i + 1 < SetupSteps::kCount) {
      cell->addWidget(line(i), 1);
    } else {
      cell->addStretch(1);
    }
    dots->addLayout(cell, 1);

    auto* name = new QLabel(info.name, this);
    name->setAlignment(Qt::AlignCenter);
    const QColor nameColor = current ? TextColors::onSurface(Tokens::light().brand, m_dark)
                                     : (complete ? (Tokens::of(m_dark).text) : PanelParts::mutedText(m_dark));
    AppTextStyles::bodySmall(m_dark).withWeight(current || complete ? 700 : 400).withColor(nameColor).applyTo(name);
    // The same stretch factor as the marker cells, with the same zero spacing, keeps each name in
    // the column of its marker.
    names->addWidget(tappable(name, i), 1);
  }
  column->addLayout(dots);
  column->addLayout(names);
}

void SetupProgressStepper::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(m_dark ? Tokens::dark().border : kGreyLight, 1));
  p.setBrush(Tokens::of(m_dark).raisedSurface);
  // The half pixel inset puts the centre of the 1 px border on pixel centres, so the straight
  // edges stay sharp and are not cut off at the widget's edge.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}
