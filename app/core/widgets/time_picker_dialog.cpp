#include "core/widgets/time_picker_dialog.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QString segmentStyle(bool selected, bool dark) {
  const QColor fill = selected ? Tokens::light().brand : PanelParts::fieldFill(dark);
  const QColor text = selected ? ThemeColors::kOnAccent : PanelParts::strongText(dark);
  return QStringLiteral(
             "QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
             " padding: 6px 14px; font-weight: 700; }"
             "QPushButton:focus { border: 2px solid %4; }")
      .arg(fill.name(), text.name(), PanelParts::neutralBorder(dark).name(), Tokens::light().brand.name());
}

QSpinBox* numberBox(int min, int max, const QString& name, bool dark, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setRange(min, max);
  box->setWrapping(true);
  box->setAlignment(Qt::AlignCenter);
  box->setAccessibleName(name);
  box->setMinimumSize(84, 52);
  QFont f = box->font();
  f.setPointSize(20);
  f.setBold(true);
  box->setFont(f);
  box->setStyleSheet(PanelParts::inputStyle(dark));
  return box;
}

}  // namespace

TimePickerDialog::TimePickerDialog(QTime initial, bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), 20, false), m_dark(isDark) {
  setObjectName(QStringLiteral("timePickerDialog"));
  setMaximumWidth(340);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 22, 24, 18);
  layout->setSpacing(16);
  layout->addWidget(PanelParts::label(QStringLiteral("Select time"), AppTextStyles::h3(isDark), this));

  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  m_hour = numberBox(1, 12, QStringLiteral("Hour"), isDark, this);
  m_minute = numberBox(0, 59, QStringLiteral("Minute"), isDark, this);
  m_minute->setDisplayIntegerBase(10);
  m_minute->setSpecialValueText(QString());
  row->addWidget(m_hour);
  row->addWidget(PanelParts::label(QStringLiteral(":"), AppTextStyles::h2(isDark), this, Qt::AlignCenter));
  row->addWidget(m_minute);
  auto* halves = new QVBoxLayout;
  halves->setSpacing(6);
  m_am = new QPushButton(QStringLiteral("AM"), this);
  m_pm = new QPushButton(QStringLiteral("PM"), this);
  for (QPushButton* b : {m_am, m_pm}) {
    b->setCursor(Qt::PointingHandCursor);
    halves->addWidget(b);
  }
  m_am->setAccessibleName(QStringLiteral("Morning (AM)"));
  m_pm->setAccessibleName(QStringLiteral("Afternoon (PM)"));
  row->addLayout(halves);
  row->addStretch();
  layout->addLayout(row);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  m_cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(isDark), this);
  m_ok = PanelParts::filledButton(QStringLiteral("OK"), Tokens::light().brand, this);
  buttons->addWidget(m_cancel);
  buttons->addWidget(m_ok);
  layout->addLayout(buttons);

  connect(m_am, &QPushButton::clicked, this, [this] { setAfternoon(false); });
  connect(m_pm, &QPushButton::clicked, this, [this] { setAfternoon(true); });
  connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  connect(m_ok, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, shownTime()); });
  setShownTime(initial.isValid() ? initial : QTime(0, 0));
  PanelParts::setTabChain({m_hour, m_minute, m_am, m_pm, m_cancel, m_ok});
}

void TimePickerDialog::setAfternoon(bool pm) {
  m_pmChosen = pm;
  m_am->setStyleSheet(segmentStyle(!pm, m_dark));
  m_pm->setStyleSheet(segmentStyle(pm, m_dark));
}

QTime TimePickerDialog::shownTime() const {
  const int hour12 = m_hour->value() % 12;  // 12 o'clock counts as 0 within its half
  return QTime(hour12 + (m_pmChosen ? 12 : 0), m_minute->value());
}

void TimePickerDialog::setShownTime(QTime time) {
  const int hour12 = time.hour() % 12;
  m_hour->setValue(hour12 == 0 ? 12 : hour12);
  m_minute->setValue(time.minute());
  setAfternoon(time.hour() >= 12);
}

QCoro::Task<std::optional<QTime>> TimePickerDialog::pick(QWidget* context, QTime initial) {
  auto* dialog = new TimePickerDialog(initial, PanelParts::isDark(context));
  OverlayOptions options;
  options.title = QStringLiteral("Select time");
  co_return co_await OverlayHost::showDialog<QTime>(context, dialog, options);
}
