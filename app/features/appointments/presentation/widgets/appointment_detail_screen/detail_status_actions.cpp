/*
 * Offers a button for each status that may follow the current one. setStatus() parses the status
 * text, asks nextAppointmentStatuses() for the allowed moves and rebuilds the buttons in that
 * order. A click only reports the chosen status through the callback; the buttons stay as they are
 * until setStatus() is called again.
 */
#include "features/appointments/presentation/widgets/appointment_detail_screen/detail_status_actions.h"

#include "features/appointments/data/models/appointment_model.h"
#include "features/appointments/presentation/utils/appointment_looks.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/panel_parts.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct DetailStatusLook {
  const char* label;
  bool filled;
};

DetailStatusLook detailStatusLookOf(AppointmentStatusValue to) {
  // There is no default case, so a compiler that checks switches over enums can point out a new
  // status without a look here.
  switch (to) {
    case AppointmentStatusValue::confirmed:
      return {"Confirm", true};
    case AppointmentStatusValue::completed:
      return {"Mark Complete", true};
    case AppointmentStatusValue::noShow:
      return {"No Show", false};
    case AppointmentStatusValue::cancelled:
      return {"Cancel", false};
    case AppointmentStatusValue::scheduled:
    case AppointmentStatusValue::other:
      break;
  }
  return {"Schedule", false};
}

}  // namespace

DetailStatusActions::DetailStatusActions(bool dark, std::function<void(const QString&)> onStatus, QWidget* parent)
    : Card(dark, QStringLiteral("detailStatusActions"), parent), m_dark(dark), m_onStatus(std::move(onStatus)) {
  setAccessibleName(QStringLiteral("Actions"));
  m_column = new QVBoxLayout(this);
  m_column->setContentsMargins(20, 18, 20, 20);
  m_column->setSpacing(10);
  m_column->addWidget(PanelParts::label(QStringLiteral("Actions"), AppTextStyles::h3(dark), this));
}

void DetailStatusActions::setStatus(const QString& status) {
  // The old buttons go first, leaving the heading alone in the column; if no move is allowed, it
  // stays that way.
  qDeleteAll(m_buttons);
  m_buttons.clear();
  const WireStatus<AppointmentStatusValue> from(status);
  for (AppointmentStatusValue to : nextAppointmentStatuses(from.value())) {
    // The wire spelling, not the label, picks the colour, ends the object name and goes to the
    // callback. Rewording a label therefore leaves what is reported unchanged.
    const QString wire = WireStatus<AppointmentStatusValue>::spelling(to);
    const DetailStatusLook look = detailStatusLookOf(to);
    const QColor color = StatusLooks::colorOfText<AppointmentStatusValue>(wire);
    const QString label = QString::fromLatin1(look.label);
    // A filled button deepens its colour until its white label reads at 4.5:1.
    QPushButton* button =
        look.filled ? PanelParts::filledButton(label, TextColors::readable(color, ThemeColors::kOnAccent), this)
                    : PanelParts::outlinedButton(label, color, TextColors::onSurface(color, m_dark), this);
    button->setObjectName(QStringLiteral("statusAction_") + wire);
    button->setMinimumHeight(44);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The spelling is captured by value, since the click comes long after this loop has ended.
    connect(button, &QPushButton::clicked, this, [this, wire] {
      if (m_onStatus) m_onStatus(wire);
    });
    m_column->addWidget(button);
    m_buttons.append(button);
  }
}

// Searches by the visible label, such as "Mark Complete", and returns nullptr when the current
// status does not offer that move.
QPushButton* DetailStatusActions::button(const QString& label) const {
  for (QPushButton* b : m_buttons) {
    if (b->text() == label) return b;
  }
  return nullptr;
}
