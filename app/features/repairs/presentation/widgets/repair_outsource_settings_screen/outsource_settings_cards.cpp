/*
 * Builds the three cards of the outsourcing form and fills them from the form's values. Each
 * constructor makes its widgets once and ties them to the callbacks in the reports; show() can
 * then be called again and again to write a new set of values into them. The cards do not store
 * those values, so the text of a pick box changes on the next show(), not on the tap itself. The
 * helpers at the top give the pick boxes and card headings a common build.
 */
#include "features/repairs/presentation/widgets/repair_outsource_settings_screen/outsource_settings_cards.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/field_box.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/section_header.h"
#include "core/widgets/tap_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace F = RepairOutsourceForm;

namespace {

// Starts a card's layout with its heading and returns it for the caller to fill. To be called once
// per card, as a widget takes a single layout.
QVBoxLayout* outsourceCardColumn(Card* card, const QString& heading, bool dark) {
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(20, 18, 20, 20);
  column->setSpacing(14);
  column->addWidget(new SectionHeader(heading, dark, card));
  return column;
}

// A captioned box that opens a picker when tapped (mouse, Space or Return).
struct OutsourcePickBox {
  // The caption and the box together: this is what goes into a card's layout, and what is hidden
  // when the field does not apply.
  QWidget* row;
  TapFrame* box;
  // Empty until the card's first show() writes a value or a prompt.
  QLabel* text;
};

// The TapFrame takes the tap and the FieldBox inside it gives the look. All of it hangs under the
// parent given, so the pointers returned are good for as long as that parent lives.
OutsourcePickBox outsourcePickBox(const QString& caption, const QString& name, LineIcon icon, bool dark,
                                  std::function<void()> onTap, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  column->addWidget(FieldBox::makeCaption(caption, dark, row));
  auto* box = new TapFrame(std::move(onTap), row);
  box->setObjectName(name);
  box->setAccessibleName(caption);
  auto* frameLayout = new QHBoxLayout(box);
  frameLayout->setContentsMargins(0, 0, 0, 0);
  // The look of the form's other fields, lit while the box has the focus.
  auto* field = new FieldBox(dark, box);
  field->watchFocusOf(box);
  field->setMinimumHeight(48);
  frameLayout->addWidget(field);
  auto* inside = new QHBoxLayout(field);
  inside->setContentsMargins(14, 10, 14, 10);
  QLabel* text = PanelParts::label(QString(), AppTextStyles::bodyMedium(dark), field);
  inside->addWidget(text, 1);
  inside->addWidget(new IconView(icon, PanelParts::mutedText(dark), 18, field));
  column->addWidget(box);
  return {row, box, text};
}

// The style is built afresh on each call, so a label that goes from a value back to the prompt
// also loses its bold weight.
void outsourceShowPick(QLabel* label, const std::optional<QString>& value, const QString& prompt, bool dark,
                       bool bold = false) {
  // The prompt stands in for a missing value only; an empty string counts as a value and shows as
  // blank.
  label->setText(value.value_or(prompt));
  TextStyle style = AppTextStyles::bodyMedium(dark, !value.has_value());
  if (value && bold) style = style.withWeight(700);
  style.applyTo(label);
}

// Keeps the order of the list; the first of each pair is the stored value, the second the text
// shown.
std::vector<DropdownItem<QString>> outsourceItems(const std::vector<std::pair<QString, QString>>& list) {
  std::vector<DropdownItem<QString>> items;
  for (const auto& [value, text] : list) items.push_back({value, text});
  return items;
}

}  // namespace

PartnerStatusCard::PartnerStatusCard(bool isDark, CustomTextField* tracking, const OutsourceCardReports& reports,
                                     QWidget* parent)
    : Card(isDark, QStringLiteral("outsourcePartnerCard"), parent), m_dark(isDark) {
  QVBoxLayout* column = outsourceCardColumn(this, QStringLiteral("PARTNER & STATUS"), isDark);
  const OutsourcePickBox vendor =
      outsourcePickBox(QStringLiteral("Outsource Vendor *"), QStringLiteral("outsourceVendorBox"),
                       LineIcon::chevronDown, isDark, reports.onPickVendor, this);
  m_vendorBox = vendor.box;
  m_vendor = vendor.text;
  column->addWidget(vendor.row);
  CustomDropdownField<QString>::Options status;
  status.label = QStringLiteral("Outsource Status");
  status.items = outsourceItems(F::statuses());
  status.isDark = isDark;
  status.onChanged = reports.onStatus;
  auto* statusField = new CustomDropdownField<QString>(status, this);
  statusField->setObjectName(QStringLiteral("outsourceStatusField"));
  m_status = statusField;
  column->addWidget(statusField);
  // The card becomes the parent of the screen's input, which is then deleted with the card. It
  // must not be null.
  tracking->setParent(this);
  column->addWidget(tracking);
  column->addStretch(1);
}

// Without a vendor the box falls back to its prompt; with one, the name is shown in bold.
void PartnerStatusCard::show(const F::Values& v) {
  outsourceShowPick(m_vendor, v.vendor ? std::optional<QString>(v.vendor->name) : std::nullopt,
                    QStringLiteral("Tap to select Vendor"), m_dark, true);
  // The cast holds because the constructor stored a CustomDropdownField of QString in m_status;
  // the two must change together.
  static_cast<CustomDropdownField<QString>*>(m_status)->setValue(v.status);
}

FinancialsCard::FinancialsCard(bool isDark, CustomTextField* cost, const OutsourceCardReports& reports, QWidget* parent)
    : Card(isDark, QStringLiteral("outsourceFinancialsCard"), parent), m_dark(isDark) {
  QVBoxLayout* column = outsourceCardColumn(this, QStringLiteral("FINANCIALS"), isDark);
  cost->setParent(this);
  column->addWidget(cost);
  CustomDropdownField<QString>::Options payment;
  payment.label = QStringLiteral("Outsource Payment Status");
  payment.items = outsourceItems(F::paymentStatuses());
  payment.isDark = isDark;
  payment.onChanged = reports.onPaymentStatus;
  auto* paymentField = new CustomDropdownField<QString>(payment, this);
  paymentField->setObjectName(QStringLiteral("outsourcePaymentField"));
  m_payment = paymentField;
  column->addWidget(paymentField);
  const OutsourcePickBox paid = outsourcePickBox(QStringLiteral("Paid Date & Time"), QStringLiteral("outsourcePaidBox"),
                                                 LineIcon::calendar, isDark, reports.onPickPaidDate, this);
  m_paidRow = paid.row;
  m_paidBox = paid.box;
  m_paid = paid.text;
  // The paid date row is built whatever the payment status; show() decides whether it is seen.
  column->addWidget(paid.row);
}

// The paid date is written even while its row is hidden, so the row has the right text as soon as
// the status turns to "paid".
void FinancialsCard::show(const F::Values& v) {
  static_cast<CustomDropdownField<QString>*>(m_payment)->setValue(v.paymentStatus);
  // An exact match: "paid" shows the date row, any other value, "Paid" included, hides it.
  const bool paid = v.paymentStatus == QLatin1String("paid");
  PanelParts::showWhen(m_paidRow, paid);
  outsourceShowPick(
      m_paid,
      v.paidDate ? std::optional<QString>(v.paidDate->toString(QStringLiteral("yyyy-MM-dd HH:mm"))) : std::nullopt,
      QStringLiteral("Select Date & Time (Defaults to Current Time)"), m_dark);
}

// The handler for the returned date goes to the box and is also kept in m_onReturned, because
// show() takes it off the box and puts it back.
TimelineCard::TimelineCard(bool isDark, const OutsourceCardReports& reports, QWidget* parent)
    : Card(isDark, QStringLiteral("outsourceTimelineCard"), parent),
      m_dark(isDark),
      m_onReturned(reports.onPickReturnedDate) {
  QVBoxLayout* column = outsourceCardColumn(this, QStringLiteral("TIMELINE"), isDark);
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  const OutsourcePickBox sent = outsourcePickBox(QStringLiteral("Date Sent"), QStringLiteral("outsourceSentBox"),
                                                 LineIcon::calendar, isDark, reports.onPickSentDate, this);
  const OutsourcePickBox back =
      outsourcePickBox(QStringLiteral("Date Returned"), QStringLiteral("outsourceReturnedBox"), LineIcon::calendar,
                       isDark, reports.onPickReturnedDate, this);
  m_sentBox = sent.box;
  m_sent = sent.text;
  m_returnedBox = back.box;
  m_returned = back.text;
  // Equal stretch gives the two dates the same share of the width.
  row->addWidget(sent.row, 1);
  row->addWidget(back.row, 1);
  column->addLayout(row);
}

void TimelineCard::show(const F::Values& v) {
  // Cuts the time off and passes a missing date on as missing, so that the prompt appears.
  const auto day = [](const std::optional<QDateTime>& d) {
    return d ? std::optional<QString>(d->toString(QStringLiteral("yyyy-MM-dd"))) : std::nullopt;
  };
  outsourceShowPick(m_sent, day(v.sentDate), QStringLiteral("Select Date"), m_dark);
  outsourceShowPick(m_returned, day(v.returnedDate), QStringLiteral("Select Date"), m_dark);
  // Not back yet: the returned day cannot be chosen.
  const bool open = v.status != QLatin1String("SENT_FOR_REPAIR");
  // With "SENT_FOR_REPAIR" the box is disabled and its tap handler emptied; any other status
  // restores both. A returned date already in the values is still displayed while the box is
  // locked.
  m_returnedBox->setEnabled(open);
  m_returnedBox->setOnTap(open ? m_onReturned : std::function<void()>());
}
