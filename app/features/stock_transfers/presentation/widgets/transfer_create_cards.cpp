/*
 * Builds the two location cards and the date card of a new transfer. The location constructor
 * makes the panels, badges and type labels, but no drop-downs: these first appear in setInputs,
 * which the owner calls again with the full state whenever it changes. A choice goes out through
 * the callbacks and is not stored here, so a card shows a new value only after the next setInputs.
 * The date card works the same way: its buttons report clicks, and its text stays empty until
 * setDate.
 */
#include "features/stock_transfers/presentation/widgets/transfer_create_cards.h"

#include "features/stock_transfers/presentation/utils/transfer_ui.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "session/widgets/location_type_badge.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace {

constexpr int kSideBySide = 580;

// Folds the chosen id and the id and name of each option, in order, into one string, so that a
// plain comparison tells whether a drop-down is out of date. With b1 chosen from b1 Main and b2
// Kandy the parts are "b1", "b1:Main" and "b2:Kandy"; with nothing chosen the first part is "-".
// The control character 0x1F separates the parts because it is unlikely to occur in a name.
QString locationsKey(const QList<LocationModel>& list, const std::optional<QString>& value) {
  QStringList parts{value.value_or(QStringLiteral("-"))};
  for (const LocationModel& l : list) parts << l.id + QLatin1Char(':') + l.name;
  return parts.join(QChar(0x1F));
}

// Gives the badge text for the location's type, or an empty string when nothing is chosen or the
// id is not in the list, so the label under the field goes blank.
QString typeLabelOf(const QList<LocationModel>& all, const std::optional<QString>& id, bool isDark) {
  if (!id) return {};
  for (const LocationModel& l : all) {
    if (l.id == *id) return LocationTypeBadge::lookOf(l.type, isDark).label;
  }
  return {};
}

}  // namespace

TransferLocationsCard::TransferLocationsCard(bool isDark, OnChoice onSource, OnChoice onDestination, QWidget* parent)
    : QWidget(parent), m_dark(isDark), m_onSource(std::move(onSource)), m_onDestination(std::move(onDestination)) {
  setObjectName(QStringLiteral("transferLocationsCard"));
  m_row = new QBoxLayout(QBoxLayout::LeftToRight, this);
  m_row->setContentsMargins(0, 0, 0, 0);
  m_row->setSpacing(12);
  const ColorTokens& t = Tokens::of(isDark);
  // The badge and type arguments are references to pointers: the lambda fills in the caller's
  // variables. The type label gets the panel as parent but no place in the layout yet, since it
  // belongs below the drop-down that setInputs adds later.
  const auto panel = [&](const QString& title, QLabel*& badge, QLabel*& type) {
    auto* p = new TransferUi::Panel(t.raisedSurface, t.border, Radius::card, this);
    auto* col = new QVBoxLayout(p);
    col->setContentsMargins(16, 14, 16, 14);
    col->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->addWidget(PanelParts::label(title, AppTextStyles::bodyMedium(isDark).withWeight(700), p), 1);
    badge = PanelParts::label(
        QStringLiteral("REQUIRED"),
        AppTextStyles::bodySmall(isDark).withWeight(700).withColor(TextColors::onSurface(t.brand, isDark)), p);
    head->addWidget(badge);
    col->addLayout(head);
    type = PanelParts::label(QString(), AppTextStyles::bodySmall(isDark, true), p);
    m_row->addWidget(p, 1);
    return p;
  };
  // Kept only locally, because the destination badge never changes its text after this; the source
  // badge does, so it is a member.
  QLabel* destinationBadge = nullptr;
  m_sourcePanel = panel(QStringLiteral("Source Location (From)"), m_sourceTag, m_sourceType);
  m_destinationPanel = panel(QStringLiteral("Destination Location (To)"), destinationBadge, m_destinationType);
}

// Makes a drop-down without a parent; the layout that takes it in setInputs gives it one. The
// callback is copied into the field, so every rebuilt field reports to the same owner.
CustomDropdownField<QString>* TransferLocationsCard::makeField(const QString& title,
                                                               const QList<LocationModel>& options,
                                                               const std::optional<QString>& value, OnChoice onChange,
                                                               const QString& hint) {
  CustomDropdownField<QString>::Options o;
  o.label = title;
  o.hintText = hint;
  o.isDark = m_dark;
  o.value = value;
  for (const LocationModel& l : options) o.items.push_back({l.id, l.name});
  o.onChanged = [onChange](const QString& id) { onChange(id); };
  auto* field = new CustomDropdownField<QString>(std::move(o));
  // The panel's heading already shows this title, so the field's own caption would repeat it.
  field->caption()->hide();
  return field;
}

void TransferLocationsCard::setInputs(const Inputs& in) {
  // Collects both option lists without repeating an id, for the type lookups below: sources A and
  // B with destinations B and C give A, B, C. It must be filled before typeLabelOf runs.
  m_all = in.sourceOptions;
  for (const LocationModel& l : in.destinationOptions) {
    bool known = false;
    for (const LocationModel& m : m_all) known = known || m.id == l.id;
    if (!known) m_all.append(l);
  }
  const auto place = [&](TransferUi::Panel* panel, CustomDropdownField<QString>*& field, QString& key,
                         const QString& title, const QList<LocationModel>& options, const std::optional<QString>& value,
                         const OnChoice& onChange, const QString& hint, QLabel* type) {
    const QString now = locationsKey(options, value);
    // An unchanged choice and list keep the existing field, so a redraw for some other reason does
    // not replace a drop-down the user may be working in. A new choice alone changes the key and
    // makes a new field.
    if (now == key && field) return;
    key = now;
    auto* col = static_cast<QVBoxLayout*>(panel->layout());
    CustomDropdownField<QString>* made = makeField(title, options, value, onChange, hint);
    // A replacement takes the old field's place, above the type label. Only the first call adds
    // both, the field before the label.
    if (field) {
      col->replaceWidget(field, made);
      // Deletion waits for the event loop, because this call may have been started by the old
      // field's own onChanged, which must be able to return first.
      field->deleteLater();
    } else {
      col->addWidget(made);
      col->addWidget(type);
    }
    field = made;
  };
  place(m_sourcePanel, m_source, m_sourceKey, QStringLiteral("Source Location (From)"), in.sourceOptions, in.sourceId,
        m_onSource, QStringLiteral("Select source branch..."), m_sourceType);
  place(m_destinationPanel, m_destination, m_destinationKey, QStringLiteral("Destination Location (To)"),
        in.destinationOptions, in.destinationId, m_onDestination, QStringLiteral("Select destination branch..."),
        m_destinationType);
  m_sourceTag->setText(in.branchRestricted ? QStringLiteral("ASSIGNED") : QStringLiteral("REQUIRED"));
  // An employee with one branch sends from it: shown, not changeable.
  m_source->setEnabled(!(in.branchRestricted && in.sourceOptions.size() <= 1));
  // Set on every call, outside the key check, since a location's type is not part of the key and
  // can change while the fields stay.
  m_sourceType->setText(typeLabelOf(m_all, in.sourceId, m_dark));
  m_destinationType->setText(typeLabelOf(m_all, in.destinationId, m_dark));
  m_sourceError = in.sourceError;
  m_destinationError = in.destinationError;
  const ColorTokens& t = Tokens::of(m_dark);
  // The outline is also set each time, so it returns to the normal border as soon as the error
  // flag is cleared.
  m_sourcePanel->setColors(t.raisedSurface, in.sourceError ? t.danger : t.border);
  m_destinationPanel->setColors(t.raisedSurface, in.destinationError ? t.danger : t.border);
}

QString TransferLocationsCard::sourceBadge() const { return m_sourceTag->text(); }
// False until the first setInputs, when there is no field yet.
bool TransferLocationsCard::sourceLocked() const { return m_source && !m_source->isEnabled(); }

void TransferLocationsCard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Uses the new width from the event: 580 puts the panels side by side, 579 stacks them with the
  // source on top.
  m_row->setDirection(event->size().width() >= kSideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

TransferDateCard::TransferDateCard(bool isDark, std::function<void()> onDate, std::function<void()> onTime,
                                   QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("transferDateCard"));
  const ColorTokens& t = Tokens::of(isDark);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* panel = new TransferUi::Panel(t.raisedSurface, t.border, Radius::card, this);
  outer->addWidget(panel);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(16, 12, 12, 12);
  row->setSpacing(10);
  row->addWidget(new IconView(LineIcon::calendar, t.brand, 20, panel));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(PanelParts::label(QStringLiteral("TRANSFER DATE & TIME"),
                                     AppTextStyles::bodySmall(isDark, true).withWeight(700), panel));
  m_text = PanelParts::label(
      QString(), AppTextStyles::bodyMedium(isDark).withWeight(700).withColor(TextColors::onSurface(t.brand, isDark)),
      panel, Qt::AlignLeft, true);
  m_text->setObjectName(QStringLiteral("transferDateText"));
  texts->addWidget(m_text);
  row->addLayout(texts, 1);
  m_date = PanelParts::textButton(QStringLiteral("Date"), t.brand, panel);
  m_time = PanelParts::textButton(QStringLiteral("Time"), t.brand, panel);
  // The card is the context object of both connections, so they end when it is destroyed.
  connect(m_date, &QPushButton::clicked, this, std::move(onDate));
  connect(m_time, &QPushButton::clicked, this, std::move(onTime));
  row->addWidget(m_date);
  row->addWidget(m_time);
}

// Expects a time already in the zone to be shown; no conversion is done here. The date and the
// time are formatted separately and joined by a bullet.
void TransferDateCard::setDate(const QDateTime& wall) {
  m_text->setText(AppDateUtils::formatWith(wall, QStringLiteral("MMM dd, yyyy")) + QStringLiteral(" \u2022 ") +
                  AppDateUtils::formatWith(wall, QStringLiteral("hh:mm a")));
  // Read back from the label, so it must follow setText; otherwise a screen reader would announce
  // the previous date.
  m_text->setAccessibleName(QStringLiteral("Transfer date and time ") + m_text->text());
}

QString TransferDateCard::shownText() const { return m_text->text(); }
