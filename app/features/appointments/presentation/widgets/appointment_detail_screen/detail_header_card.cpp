/*
 * Lays out the head of the page once and refills it for each appointment. The constructor creates
 * the badge, the title, the status chip and a grid row for each fact, and keeps the rows in
 * m_facts. setAppointment() then writes the values and hides the rows that have none. A fact's
 * label is also its key: the constructor's table, the calls in setAppointment() and the callers of
 * fact() must spell it alike.
 */
#include "features/appointments/presentation/widgets/appointment_detail_screen/detail_header_card.h"

#include "features/appointments/data/models/appointment_model.h"
#include "features/appointments/presentation/utils/appointment_looks.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

DetailHeaderCard::DetailHeaderCard(bool dark, QWidget* parent)
    : Card(dark, QStringLiteral("detailHeaderCard"), parent), m_dark(dark) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 20, 20, 20);
  col->setSpacing(14);
  m_head = new QHBoxLayout;
  m_head->setSpacing(14);
  // Stands in until the first setAppointment(), which swaps it for a badge with the type's icon
  // and the status colour.
  m_badge = new IconBadge(LineIcon::calendar, Tokens::of(dark).brand, Tokens::of(dark).brand, 52, 26, false, this);
  m_head->addWidget(m_badge, 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(8);
  m_title = PanelParts::label(QString(), AppTextStyles::h2(dark), this, Qt::AlignLeft, true);
  m_title->setObjectName(QStringLiteral("appointmentTitle"));
  titles->addWidget(m_title);
  Pill::Look look;
  look.fontWeight = 700;
  look.padding = QStringLiteral("3px 10px");
  m_status = new Pill(QString(), Tokens::of(dark).brand, look, this);
  m_status->setObjectName(QStringLiteral("appointmentStatus"));
  auto* chipRow = new QHBoxLayout;
  chipRow->addWidget(m_status);
  chipRow->addStretch();
  titles->addLayout(chipRow);
  m_head->addLayout(titles, 1);
  col->addLayout(m_head);
  col->addWidget(PanelParts::divider(dark, this));

  // The facts in a grid: the values line up whatever the labels' lengths.
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(10);
  // The value column takes the spare width, so icons and labels stay packed at the left.
  grid->setColumnStretch(2, 1);
  // The order here is the order of the rows on screen. A new fact needs an entry here and a
  // matching set() call in setAppointment().
  const std::pair<const char*, LineIcon> facts[] = {
      {"Date", LineIcon::calendar},     {"Time", LineIcon::clock},         {"Duration", LineIcon::hourglass},
      {"Type", LineIcon::layers},       {"Assigned To", LineIcon::person}, {"Created By", LineIcon::personPlus},
      {"Created At", LineIcon::history}};
  int row = 0;
  for (const auto& [label, icon] : facts) {
    const QString text = QString::fromLatin1(label);
    auto* mark = new IconView(icon, PanelParts::mutedText(dark), 18, this);
    // The colon is only for display; m_facts keeps the bare text, so lookups use "Date" and not
    // "Date: ".
    QLabel* name = PanelParts::label(text + QStringLiteral(": "), AppTextStyles::bodyMedium(dark, true), this);
    QLabel* value =
        PanelParts::label(QString(), AppTextStyles::bodyMedium(dark).withWeight(600), this, Qt::AlignLeft, true);
    // Icon and label sit at the top of the row, level with the start of a value that is taller
    // than they are.
    grid->addWidget(mark, row, 0, Qt::AlignTop);
    grid->addWidget(name, row, 1, Qt::AlignTop);
    grid->addWidget(value, row, 2);
    // The value appears twice: among the parts, to be hidden with its row, and by itself, to have
    // its text set and read.
    m_facts.append({text, {mark, name, value}, value});
    ++row;
  }
  col->addLayout(grid);
}

void DetailHeaderCard::setAppointment(const AppointmentModel& a) {
  const QColor color = StatusLooks::colorOf(a.status);
  // The badge is built anew on each call, with the type's icon and a tint of the status colour
  // that is stronger on dark (0.25) than on light (0.12).
  auto* badge = new IconBadge(appointments::typeIcon(a.type), color, Tokens::withAlpha(color, m_dark ? 0.25 : 0.12), 52,
                              26, false, this);
  // The old badge has to be in the layout still for its place to be found, so it is deleted only
  // after the swap. m_badge must then point to the new one, which the next call replaces.
  m_head->replaceWidget(m_badge, badge);
  delete m_badge;
  m_badge = badge;
  m_title->setText(a.title);
  m_status->setText(a.statusLabel());
  m_status->setAccent(color);
  setAccessibleName(a.title + QStringLiteral(", ") + a.statusLabel());

  // Finds the row by its label and shows or hides its icon, label and value together. A missing
  // value and an empty one are treated alike: the text is cleared and the row hidden. A label
  // without a row changes nothing.
  const auto set = [this](const QString& label, const std::optional<QString>& value) {
    for (const Fact& f : std::as_const(m_facts)) {
      if (f.label != label) continue;
      f.value->setText(value.value_or(QString()));
      for (QWidget* part : f.parts) PanelParts::showWhen(part, value.has_value() && !value->isEmpty());
    }
  };
  set(QStringLiteral("Date"), appointments::sriLankaText(a.appointmentDate, QStringLiteral("ddd, d MMMM yyyy")));
  set(QStringLiteral("Time"), appointments::sriLankaText(a.appointmentDate, QStringLiteral("h:mm AP")));
  set(QStringLiteral("Duration"), a.durationLabel());
  set(QStringLiteral("Type"), a.typeLabel());
  set(QStringLiteral("Assigned To"), a.assignedToName);
  set(QStringLiteral("Created By"), a.createdByName);
  set(QStringLiteral("Created At"), a.createdAt ? std::optional<QString>(appointments::sriLankaText(
                                                      *a.createdAt, QStringLiteral("ddd, d MMMM yyyy, h:mm AP")))
                                                : std::nullopt);
}

std::optional<QString> DetailHeaderCard::fact(const QString& label) const {
  for (const Fact& f : m_facts) {
    // isHidden() looks at the label's own state, not at whether the card is on screen, so a fact
    // can be read while the page itself is not visible. An unknown label gives none, as a hidden
    // row does.
    if (f.label == label) return f.value->isHidden() ? std::nullopt : std::optional<QString>(f.value->text());
  }
  return std::nullopt;
}
