/*
 * Lays the indicator out as a grid, with circles in the even columns, connectors in the odd ones
 * and labels in the row below. The current step enters through setCurrentStep, which passes it to
 * the circles, the label weights and the connector colours. A click changes nothing here: it only
 * calls the owner's callback, and the row moves once the owner calls setCurrentStep in turn.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/repair_item_stepper.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>

namespace {

namespace P = ThemeColors::Palette;

const char* const kStepperLabels[] = {"Repair Details", "Parts & Materials", "Additional Notes"};

class StepperCircle : public QAbstractButton {
 public:
  StepperCircle(int number, bool isDark, QColor accent, QWidget* parent)
      : QAbstractButton(parent), m_number(number), m_dark(isDark), m_accent(std::move(accent)) {
    setFixedSize(36, 36);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
  }
  // The spoken name carries what the painting shows by colour and check mark: with step 2 current,
  // circle 1 reads "Step 1: Repair Details, done". Numbers start at 1, hence the minus one into
  // the labels.
  void setCurrent(int current) {
    m_current = current;
    setAccessibleName(QStringLiteral("Step ") + QString::number(m_number) + QStringLiteral(": ") +
                      QString::fromLatin1(kStepperLabels[m_number - 1]) +
                      (m_number < current    ? QStringLiteral(", done")
                       : m_number == current ? QStringLiteral(", current")
                                             : QString()));
    update();
  }
  [[nodiscard]] QString state() const {
    return m_number < m_current    ? QStringLiteral("done")
           : m_number == m_current ? QStringLiteral("current")
                                   : QStringLiteral("ahead");
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 2 px inset leaves a 32 px disc inside the 36 px button. The focus ring, a 2 px line
    // centred 1 px from the edge, fills exactly that margin.
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    const bool lit = m_number <= m_current;
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? m_accent : (m_dark ? ThemeColors::glow(26) : P::kSlate100));
    p.drawEllipse(r);
    if (hasFocus()) {
      p.setPen(QPen(ThemeColors::kFocusRing, 2));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    if (m_number < m_current) {
      LineIcons::paint(p, LineIcon::check, r.adjusted(8, 8, -8, -8), ThemeColors::kOnAccent);
      // Without this return the number would be drawn over the check.
      return;
    }
    QFont f = font();
    f.setPixelSize(14);
    f.setBold(m_number == m_current);
    p.setFont(f);
    p.setPen(m_number == m_current ? ThemeColors::kOnAccent : (m_dark ? ThemeColors::glow(128) : P::kSlate500));
    p.drawText(r, Qt::AlignCenter, QString::number(m_number));
  }

 private:
  int m_number;
  bool m_dark;
  QColor m_accent;
  int m_current = 1;
};

class StepperConnector : public QWidget {
 public:
  explicit StepperConnector(QWidget* parent) : QWidget(parent) {
    // As tall as a circle, so the 3 px line, from 16.5 to 19.5, runs level with the circles'
    // centres.
    setFixedHeight(36);
    setMinimumWidth(24);
  }
  void setColor(const QColor& c) {
    m_color = c;
    update();
  }
  QColor m_color;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawRoundedRect(QRectF(4, height() / 2.0 - 1.5, width() - 8, 3), 1.5, 1.5);
  }
};

}  // namespace

RepairItemStepper::RepairItemStepper(int currentStep, bool isDark, QColor accent, std::function<void(int)> onStepTapped,
                                     QWidget* parent)
    : QWidget(parent), m_step(currentStep), m_dark(isDark), m_accent(std::move(accent)) {
  setObjectName(QStringLiteral("repairItemStepper"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(0);
  grid->setVerticalSpacing(6);
  for (int i = 0; i < 3; ++i) {
    auto* circle = new StepperCircle(i + 1, isDark, m_accent, this);
    // Captured by value, giving each circle its own number after the loop has ended.
    const int number = i + 1;
    connect(circle, &QAbstractButton::clicked, this, [onStepTapped, number] {
      if (onStepTapped) onStepTapped(number);
    });
    m_circles[i] = circle;
    grid->addWidget(circle, 0, i * 2, Qt::AlignHCenter);
    m_labels[i] = PanelParts::label(QString::fromLatin1(kStepperLabels[i]), AppTextStyles::bodySmall(isDark), this,
                                    Qt::AlignCenter);
    grid->addWidget(m_labels[i], 1, i * 2, Qt::AlignHCenter);
    if (i < 2) {
      m_connectors[i] = new StepperConnector(this);
      grid->addWidget(m_connectors[i], 0, i * 2 + 1);
      // Only the connector columns stretch, so extra width lengthens the lines and not the columns
      // of the circles.
      grid->setColumnStretch(i * 2 + 1, 1);
    }
  }
  // Needs all three arrays filled, and gives the connectors their first colours.
  setCurrentStep(currentStep);
}

void RepairItemStepper::setCurrentStep(int step) {
  m_step = step;
  for (int i = 0; i < 3; ++i) {
    // The casts hold because the constructor puts nothing but these local classes into the arrays;
    // the header can only name their base types.
    static_cast<StepperCircle*>(m_circles[i])->setCurrent(step);
    AppTextStyles::bodySmall(m_dark).withWeight(i + 1 == step ? 700 : 600).applyTo(m_labels[i]);
  }
  const QColor quiet = m_dark ? ThemeColors::glow(26) : P::kSlate200;
  // The first connector is lit from step 1 on, the second only at step 3. On step 2 the line after
  // circle 2 is therefore still quiet.
  static_cast<StepperConnector*>(m_connectors[0])->setColor(m_accent);
  static_cast<StepperConnector*>(m_connectors[1])->setColor(step >= 3 ? m_accent : quiet);
}

QAbstractButton* RepairItemStepper::circle(int step) const {
  return step >= 1 && step <= 3 ? m_circles[step - 1] : nullptr;
}

QString RepairItemStepper::circleState(int step) const {
  return step >= 1 && step <= 3 ? static_cast<StepperCircle*>(m_circles[step - 1])->state() : QString();
}

// Reads the state back from the colour set in setCurrentStep; anything but 1 or 2 gives false.
bool RepairItemStepper::connectorLit(int after) const {
  if (after < 1 || after > 2) return false;
  return static_cast<StepperConnector*>(m_connectors[after - 1])->m_color == m_accent;
}
