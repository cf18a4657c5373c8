/*
 * Edits one guest of a list that belongs to someone else. The row keeps no pointer to the guest:
 * each edit asks m_guest for it anew and writes the field straight in, so an edit that arrives
 * after the guest is gone is dropped. The start value fills the fields once, in the constructor;
 * later changes made to the guest elsewhere are not read back. The nationality has a single way
 * in, setNationality, used by the constructor, the clear button and the country sheet.
 */
#include "features/bookings/presentation/widgets/hotel_guest_row.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/utils/country_catalogue.h"
#include "core/widgets/country_sheet.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/touch_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

CustomTextField* hotelGuestText(const QString& label, const QString& text, bool dark,
                                std::function<void(const QString&)> changed, QWidget* parent) {
  CustomTextFieldOptions o;
  o.label = label;
  o.initialText = text;
  o.isDark = dark;
  o.onChanged = std::move(changed);
  return new CustomTextField(o, parent);
}

}  // namespace

// The guest function must already work here, since the constructor ends by calling it through
// setNationality. The key is copied from the start value, so it stays readable after the guest is
// removed.
HotelGuestRow::HotelGuestRow(const AccompanyingGuest& start, std::function<AccompanyingGuest*()> guest,
                             std::function<void()> onRemove, bool isDark, QWidget* parent)
    : QWidget(parent), m_key(start.key), m_guest(std::move(guest)), m_dark(isDark) {
  setObjectName(QStringLiteral("hotelGuestRow"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 4, 0, 4);
  col->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->addWidget(
      PanelParts::label(QStringLiteral("Guest Information"), AppTextStyles::bodyMedium(isDark).withWeight(700), this),
      1);
  m_remove =
      PanelParts::iconButton(LineIcon::trash, QStringLiteral("Remove guest"), TextColors::error(isDark), 36, 18, this);
  // Called without a test, so onRemove has to be set: an empty std::function would throw on the
  // click.
  connect(m_remove, &QPushButton::clicked, this, [onRemove = std::move(onRemove)] { onRemove(); });
  head->addWidget(m_remove);
  col->addLayout(head);
  m_name = hotelGuestText(
      QStringLiteral("Full Name"), start.fullName, isDark,
      [this](const QString& text) {
        // Looked up at the time of the edit, as a stored pointer could dangle once the list of
        // guests changes.
        if (AccompanyingGuest* g = m_guest()) g->fullName = text;
      },
      this);
  col->addWidget(m_name);
  auto* ids = new QHBoxLayout;
  ids->setSpacing(12);
  CustomDropdownField<QString>::Options type;
  type.label = QStringLiteral("ID Type");
  type.value = start.idType;
  // The first text of a pair is what is stored in the guest's idType, the second what is shown.
  type.items = {{QStringLiteral("national_id"), QStringLiteral("National ID")},
                {QStringLiteral("passport"), QStringLiteral("Passport")},
                {QStringLiteral("driving_license"), QStringLiteral("Driving License")},
                {QStringLiteral("other"), QStringLiteral("Other")}};
  type.isDark = isDark;
  type.onChanged = [this](const QString& value) {
    if (AccompanyingGuest* g = m_guest()) g->idType = value;
  };
  m_type = new CustomDropdownField<QString>(std::move(type), this);
  ids->addWidget(m_type, 1);
  m_number = hotelGuestText(
      QStringLiteral("ID Number"), start.idNumber, isDark,
      [this](const QString& text) {
        if (AccompanyingGuest* g = m_guest()) g->idNumber = text;
      },
      this);
  ids->addWidget(m_number, 1);
  col->addLayout(ids);
  col->addWidget(PanelParts::label(QStringLiteral("Nationality"), AppTextStyles::bodySmall(isDark, true), this));
  auto* nation = new QHBoxLayout;
  nation->setSpacing(6);
  m_nationality = new TouchField(LineIcon::mapPin, QStringLiteral("Nationality"), isDark, this);
  connect(m_nationality, &QAbstractButton::clicked, this,
          [this] { runDetached(pickCountry(this), "HotelGuestRow.country"); });
  nation->addWidget(m_nationality, 1);
  m_clear = PanelParts::iconButton(LineIcon::clearCircle, QStringLiteral("Clear nationality"),
                                   PanelParts::mutedText(isDark), 36, 18, this);
  connect(m_clear, &QPushButton::clicked, this, [this] { setNationality(QString()); });
  nation->addWidget(m_clear);
  col->addLayout(nation);
  // Comes last because it uses both the nationality field and the clear button. It also writes the
  // start value back into the guest.
  setNationality(start.nationality);
}

// Keeps the guest, the field and the clear button in step; an empty name means no nationality and
// hides the button.
void HotelGuestRow::setNationality(const QString& name) {
  if (AccompanyingGuest* g = m_guest()) g->nationality = name;
  m_nationality->setValue(name);
  m_nationality->setText(name);
  PanelParts::showWhen(m_clear, !name.isEmpty());
}

// Static with a QPointer, because the row may be deleted while the sheet is open. The row is read
// before the first wait, when it still exists, and tested again after it.
QCoro::Task<> HotelGuestRow::pickCountry(QPointer<HotelGuestRow> self) {
  QCoro::Task<std::optional<Country>> picking = CountrySheet::pick(self, false, self->m_dark);
  const std::optional<Country> picked = co_await std::move(picking);
  // Closing the sheet without a choice gives no country and leaves the old nationality as it was.
  if (self && picked) self->setNationality(picked->name);
}
