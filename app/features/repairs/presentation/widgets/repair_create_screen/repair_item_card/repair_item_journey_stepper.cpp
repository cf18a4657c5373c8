/*
 * Shows how far a device has come through four steps, with buttons for the next possible actions
 * and a closing line at the last step. RepairJourney works out the step, the texts and the chips
 * from the device; the code here turns them into widgets. Constructor and setDevice() both store
 * their inputs and end in render(), which feeds the painted track, rebuilds the chips and updates
 * the closing line. The track stays the same widget across renders, which lets its marker colours
 * fade from old to new. A click on a chip runs the matching operation handed in by the owner.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_journey_stepper.h"

#include "features/repairs/presentation/utils/repair_journey.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_badges.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/tint_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace P = ThemeColors::Palette;

// The four steps painted in one row: a round marker each, the title under it
// and the place under that, with bars between the markers.
class JourneyTrack : public QWidget {
 public:
  explicit JourneyTrack(bool isDark, QWidget* parent) : QWidget(parent), m_dark(isDark) {
    // The track has no size hint of its own, so the minimum height is what reserves its room; the
    // fixed vertical policy keeps it from stretching.
    setMinimumHeight(100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // One animation for each marker, so markers can fade independently. Every step of an animation
    // stores the colour in between and asks for a repaint.
    for (int i = 0; i < 4; ++i) {
      auto* anim = new QVariantAnimation(this);
      anim->setDuration(250);
      connect(anim, &QVariantAnimation::valueChanged, this, [this, i](const QVariant& v) {
        m_shown[i] = v.value<QColor>();
        update();
      });
      m_anims[i] = anim;
    }
  }

  // Takes over a new state and brings each marker to its new colour. The members are set first
  // because markerFill() reads them.
  void set(const QList<RepairJourney::Step>& steps, int current, bool nonRepairable, bool inTransit) {
    m_steps = steps;
    m_current = current;
    m_rwr = nonRepairable;
    m_transit = inTransit;
    for (int i = 0; i < 4; ++i) {
      const QColor target = markerFill(i);
      // A marker without a colour yet, or a track that is not visible, jumps straight to its
      // target. Stopping the animation first keeps a running fade from overwriting that colour.
      if (!m_shown[i].isValid() || !isVisible()) {
        m_anims[i]->stop();
        m_shown[i] = target;
      } else if (m_target[i] != target) {
        // A fade starts from the colour shown at this moment, so a change in the middle of another
        // fade does not jump. When the target is unchanged, a running fade is left to finish.
        m_anims[i]->stop();
        m_anims[i]->setStartValue(m_shown[i]);
        m_anims[i]->setEndValue(target);
        m_anims[i]->start();
      }
      m_target[i] = target;
    }
    // The steps are painted and not built from labels, so a screen reader gets them from this
    // text. With current step 1, step 0 is read as done, step 1 as current and later ones without
    // a note.
    QStringList spoken;
    for (int i = 0; i < steps.size(); ++i) {
      spoken << steps[i].title + QStringLiteral(", ") + steps[i].location +
                    (i == current  ? QStringLiteral(" (current)")
                     : i < current ? QStringLiteral(" (done)")
                                   : QString());
    }
    setAccessibleName(QStringLiteral("Item journey: ") + spoken.join(QStringLiteral("; ")));
    update();
  }

  // Steps before the current one are done. For the current step, non-repairable wins over in
  // transit, so a device that is both gets the red marker.
  [[nodiscard]] QColor markerFill(int i) const {
    if (i < m_current) return P::kEmerald500;
    if (i == m_current) {
      if (m_rwr) return P::Vivid::kRed400;
      if (m_transit) return P::Vivid::kOrange500;
      return P::kBrand;
    }
    return m_dark ? P::kSlate700 : P::kSlate200;
  }
  // Bar i runs from marker i to marker i + 1 and is coloured once step i is passed: at current
  // step 2, bars 0 and 1 are coloured and bar 2 is grey.
  [[nodiscard]] QColor barFill(int i) const {
    if (i < m_current) return m_rwr ? P::Vivid::kOrange500 : P::kEmerald500;
    return m_dark ? P::kSlate700 : P::kSlate200;
  }
  [[nodiscard]] QColor targetOf(int i) const { return m_target[i]; }
  [[nodiscard]] const QList<RepairJourney::Step>& steps() const { return m_steps; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double cw = width() / 4.0;
    const double cy = 20;
    const double r = 17;
    for (int i = 0; i < 3; ++i) {
      // Bars keep 4 pixels away from the circles, the same width as the current marker's glow. At
      // a width of 400 a cell is 100 wide, so the first bar runs from 50 + 17 + 4 = 71 to 150 - 17
      // - 4 = 129. Below a width of 168 the ends would cross, and the length is held at 0.
      const double x0 = cw * (i + 0.5) + r + 4;
      const double x1 = cw * (i + 1.5) - r - 4;
      p.setPen(Qt::NoPen);
      p.setBrush(barFill(i));
      p.drawRoundedRect(QRectF(x0, cy - 1.5, std::max(0.0, x1 - x0), 3), 1.5, 1.5);
    }
    const TextStyle titleStyle = AppTextStyles::bodySmall(m_dark).withWeight(600);
    const TextStyle lineStyle = AppTextStyles::bodySmall(m_dark, true).withSize(11);
    // Steps beyond the fourth are not painted, since the colour arrays hold four entries, and a
    // shorter list paints only what it has.
    for (int i = 0; i < m_steps.size() && i < 4; ++i) {
      const QPointF c(cw * (i + 0.5), cy);
      // Painting uses the colour of the running fade, not the target. The glow below is made from
      // the same colour, so both fade together.
      const QColor fill = m_shown[i].isValid() ? m_shown[i] : markerFill(i);
      if (i == m_current) {
        QColor glow = fill;
        glow.setAlphaF(0.35f);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(c, r + 4, r + 4);
      }
      p.setPen(Qt::NoPen);
      p.setBrush(fill);
      p.drawEllipse(c, r, r);
      const QRectF iconBox(c.x() - 9, c.y() - 9, 18, 18);
      if (i < m_current) {
        LineIcons::paint(p, LineIcon::check, iconBox, ThemeColors::kOnAccent);
      } else if (i == m_current) {
        LineIcons::paint(p, m_steps[i].icon, iconBox, ThemeColors::kOnAccent);
      } else {
        LineIcons::paint(p, m_steps[i].icon, iconBox, m_dark ? P::kSlate400 : P::kSlate500);
      }
      QFont tf = (i == m_current ? titleStyle.withWeight(700) : titleStyle).font();
      p.setFont(tf);
      p.setPen(titleStyle.color);
      // The title starts at 20 + 17 + 8 = 45 and is 18 high, so the place text begins at 65.
      const QRectF titleBox(cw * i + 2, cy + r + 8, cw - 4, 18);
      p.drawText(titleBox, Qt::AlignHCenter | Qt::AlignTop, m_steps[i].title);
      p.setFont(lineStyle.font());
      p.setPen(lineStyle.color);
      const QFontMetrics fm(lineStyle.font());
      const QRectF lineBox(cw * i + 2, titleBox.bottom() + 2, cw - 4, fm.lineSpacing() * 2 + 2);
      // The text may wrap to two lines, so it is shortened to about twice the box width, less 12
      // pixels because word wrapping seldom fills the first line. A cell of 100 gives a box of 96
      // and a limit of 180 pixels.
      const QString elided = fm.elidedText(m_steps[i].location, Qt::ElideRight, int(lineBox.width() * 2 - 12));
      p.drawText(lineBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, elided);
    }
  }

 private:
  bool m_dark;
  QList<RepairJourney::Step> m_steps;
  int m_current = 0;
  bool m_rwr = false;
  bool m_transit = false;
  // m_shown is what is painted now and m_target is where it is heading; they differ only during a
  // fade. Both start as invalid colours, which marks a marker that has not been set yet.
  QColor m_shown[4];
  QColor m_target[4];
  QVariantAnimation* m_anims[4] = {};
};

RepairItemJourneyStepper::RepairItemJourneyStepper(const RepairItemModel& device, std::optional<QString> fallbackIntake,
                                                   bool isDark, bool showActions, JourneyOperations operations,
                                                   QWidget* parent)
    : QWidget(parent),
      m_device(device),
      m_fallback(std::move(fallbackIntake)),
      m_dark(isDark),
      m_showActions(showActions),
      m_ops(std::move(operations)) {
  setObjectName(QStringLiteral("repairItemJourneyStepper"));
  auto* panel = TintPanel::filling(this, TintPanel::outlined(ThemeColors::raisedTile(isDark), isDark));
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(12, 10, 12, 12);
  col->setSpacing(10);

  auto* head = new QHBoxLayout;
  head->setSpacing(6);
  head->addWidget(new IconView(LineIcon::share, PanelParts::mutedText(isDark), 14, panel));
  head->addWidget(PanelParts::label(QStringLiteral("ITEM JOURNEY & PHYSICAL CUSTODY"),
                                    AppTextStyles::bodySmall(isDark, true).withWeight(700).withSize(11), panel),
                  1);
  // A small link beside the panel's caption (a tool button: the application's
  // push-button look would make it a heading).
  auto* custody = new QToolButton(panel);
  custody->setText(QStringLiteral("Custody Log"));
  custody->setAccessibleName(custody->text());
  custody->setIcon(LineIcons::icon(LineIcon::clock, PanelParts::strongText(isDark), 14));
  custody->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  custody->setAutoRaise(true);
  custody->setCursor(Qt::PointingHandCursor);
  custody->setFocusPolicy(Qt::StrongFocus);
  AppTextStyles::bodySmall(isDark).withWeight(600).applyTo(custody);
  m_custody = custody;
  m_custody->setObjectName(QStringLiteral("custodyLogLink"));
  // The operation is read from m_ops at the click, so the link follows a later setDevice() without
  // a new connection.
  connect(m_custody, &QAbstractButton::clicked, this, [this] {
    if (m_ops.custodyLog) m_ops.custodyLog();
  });
  head->addWidget(m_custody);
  col->addLayout(head);

  m_track = new JourneyTrack(isDark, panel);
  col->addWidget(m_track);

  m_chipArea = new QWidget(panel);
  m_chipFlow = new FlowLayout(m_chipArea, 8, 8);
  m_chipFlow->setContentsMargins(0, 0, 0, 0);
  col->addWidget(m_chipArea);

  m_final = new QWidget(panel);
  auto* finalRow = new QHBoxLayout(m_final);
  finalRow->setContentsMargins(0, 0, 0, 0);
  finalRow->setSpacing(6);
  m_finalText = PanelParts::label(QString(), AppTextStyles::bodySmall(isDark).withWeight(700), m_final);
  finalRow->addStretch();
  finalRow->addWidget(m_finalText);
  finalRow->addStretch();
  col->addWidget(m_final);
  render();
}

// Replaces device and operations together, so the chips are rebuilt for the same device that the
// new operations carry.
void RepairItemJourneyStepper::setDevice(const RepairItemModel& device, std::optional<QString> fallbackIntake,
                                         bool showActions, JourneyOperations operations) {
  m_device = device;
  m_fallback = std::move(fallbackIntake);
  m_showActions = showActions;
  m_ops = std::move(operations);
  render();
}

void RepairItemJourneyStepper::render() {
  m_step = RepairJourney::calculateStepIndex(m_device);
  m_track->set(RepairJourney::steps(m_device, m_fallback), m_step, m_device.isNonRepairable,
               RepairJourney::inTransit(m_device));
  PanelParts::showWhen(m_custody, bool(m_ops.custodyLog));

  // The chip list is emptied along with the layout, so chips() and chipLabels() do not give
  // buttons of an earlier render.
  LayoutClear::clear(m_chipFlow);
  m_chips.clear();
  // The chip rules need only know which operations exist, so they get flags and not the functions
  // themselves.
  RepairJourney::Operations given;
  given.transfer = bool(m_ops.transfer);
  given.outsource = bool(m_ops.outsource);
  given.setStatus = bool(m_ops.setStatus);
  given.markNonRepairable = bool(m_ops.markNonRepairable);
  const QList<RepairJourney::Chip> chips =
      m_showActions ? RepairJourney::chips(m_device, m_step, given) : QList<RepairJourney::Chip>();
  for (const RepairJourney::Chip& c : chips) {
    // The button outlives this loop and the chip list, so its handler holds copies of the
    // operations and the chip rather than references.
    const JourneyOperations ops = m_ops;
    const RepairJourney::Chip chip = c;
    auto* button = new DeviceBadge(
        c.label, c.color, c.icon, false,
        [ops, chip] {
          switch (chip.action) {
            case RepairJourney::Action::transfer:
              if (ops.transfer) ops.transfer();
              break;
            case RepairJourney::Action::outsource:
              if (ops.outsource) ops.outsource();
              break;
            case RepairJourney::Action::setStatus:
              // Only this action uses the chip's status value, which tells one status chip from
              // another.
              if (ops.setStatus) ops.setStatus(chip.status);
              break;
            case RepairJourney::Action::markNonRepairable:
              if (ops.markNonRepairable) ops.markNonRepairable();
              break;
          }
        },
        m_chipArea);
    button->setOutline(0.35);
    m_chipFlow->addWidget(button);
    m_chips.append(button);
  }
  PanelParts::showWhen(m_chipArea, !m_chips.isEmpty());

  // Step 3 is the last of the four, counted from 0. Like the chips, the closing line is left out
  // when actions are not to be shown.
  const bool finalShown = m_showActions && m_step == 3;
  if (finalShown) {
    const RepairJourney::FinalLine line = RepairJourney::finalLine(m_device);
    m_finalText->setText(line.text);
    AppTextStyles::bodySmall(m_dark).withWeight(700).withColor(line.color).applyTo(m_finalText);
    // Deleting the old icon also takes it out of the row. The row is then stretch, text, stretch
    // again, so index 1 puts the new icon between the first stretch and the text.
    delete m_finalIcon;
    m_finalIcon = new IconView(line.icon, line.color, 16, m_final);
    static_cast<QHBoxLayout*>(m_final->layout())->insertWidget(1, m_finalIcon);
  }
  PanelParts::showWhen(m_final, finalShown);
}

QStringList RepairItemJourneyStepper::stepTitles() const {
  QStringList out;
  for (const RepairJourney::Step& s : m_track->steps()) out << s.title;
  return out;
}

QStringList RepairItemJourneyStepper::stepLines() const {
  QStringList out;
  for (const RepairJourney::Step& s : m_track->steps()) out << s.location;
  return out;
}

// Gives the colour a marker is heading for, so the answer is the same during a fade and after it.
// The step must be 0 to 3, as it indexes the array directly.
QColor RepairItemJourneyStepper::markerColor(int step) const { return m_track->targetOf(step); }

QColor RepairItemJourneyStepper::barColor(int afterStep) const { return m_track->barFill(afterStep); }

QStringList RepairItemJourneyStepper::chipLabels() const {
  QStringList out;
  for (QAbstractButton* c : m_chips) out << c->text();
  return out;
}

QList<QAbstractButton*> RepairItemJourneyStepper::chips() const { return m_chips; }

// The label keeps its last text while the line is hidden, so the hidden state is checked first.
// isHidden() looks at the row's own state, so this also works before the window is on screen.
QString RepairItemJourneyStepper::finalLineText() const {
  return m_final->isHidden() ? QString() : m_finalText->text();
}
