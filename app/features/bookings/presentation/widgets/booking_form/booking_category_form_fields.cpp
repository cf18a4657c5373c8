/*
 * Builds one of two layouts, fixed at construction by isHotel: a room list with guest counters, or
 * a box for one bound service item. Clicks never change the displayed values themselves. They call
 * an action with the request, and the owner is expected to answer by calling show(), which stores
 * the counts, switches the prompt and the filled state, and rebuilds the room rows. Members
 * belonging to the other layout stay null, which is how pickButton() and focusChain() tell what
 * exists.
 */
#include "features/bookings/presentation/widgets/booking_form/booking_category_form_fields.h"

#include "features/bookings/presentation/utils/booking_display_helpers.h"
#include "features/bookings/presentation/utils/booking_form_input.h"

#include "core/theme/accent_colors.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/touch_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The prompt is made for both layouts. The hotel branch then adds its own parts and returns early,
// so the code after it runs only for other categories.
BookingCategoryFormFields::BookingCategoryFormFields(bool isHotel, bool isDark, Actions actions, QWidget* parent)
    : BookingFormPanel(isHotel ? QStringLiteral("Room Information") : QStringLiteral("Linked Service"), isDark, parent),
      m_hotel(isHotel),
      m_actions(std::move(actions)) {
  const ColorTokens& t = Tokens::of(isDark);
  auto* prompt =
      new TouchField(isHotel ? LineIcon::bed : LineIcon::grid,
                     isHotel ? QStringLiteral("Select room") : QStringLiteral("Select service item"), isDark, this);
  prompt->setValue(isHotel ? QStringLiteral("Select Room Catalog Item")
                           : QStringLiteral("Select Service Catalog Item"));
  QObject::connect(prompt, &QAbstractButton::clicked, this, [this] {
    if (m_actions.pickResource) m_actions.pickResource();
  });
  m_prompt = prompt;
  content()->addWidget(prompt);
  if (isHotel) {
    m_addChange = PanelParts::textButton(QStringLiteral("+ Add/Change"), t.brand, this);
    QObject::connect(m_addChange, &QPushButton::clicked, this, [this] {
      if (m_actions.pickResource) m_actions.pickResource();
    });
    headingRow()->addWidget(m_addChange);
    m_rows = new QWidget(this);
    content()->addWidget(m_rows);
    auto* rowsCol = new QVBoxLayout(m_rows);
    rowsCol->setContentsMargins(0, 0, 0, 0);
    rowsCol->setSpacing(8);
    m_counters = new QWidget(this);
    auto* counters = new QHBoxLayout(m_counters);
    counters->setContentsMargins(0, 4, 0, 0);
    counters->setSpacing(16);
    // counter() fills in the member pointers passed to it, so these two calls must come before the
    // connections below that use them.
    counters->addWidget(counter(QStringLiteral("Adults"), m_adultsMinus, m_adults, m_adultsPlus), 1);
    counters->addWidget(counter(QStringLiteral("Children"), m_childrenMinus, m_children, m_childrenPlus), 1);
    content()->addWidget(m_counters);
    // The lower bound is checked here as well as through the button's enabled state in show().
    // With 2 adults a click asks for 1; with 1 it asks for nothing.
    QObject::connect(m_adultsMinus, &QPushButton::clicked, this, [this] {
      if (m_adultsValue > 1 && m_actions.adultsChanged) m_actions.adultsChanged(m_adultsValue - 1);
    });
    // The handlers read m_adultsValue at click time, so each click counts from the value last
    // given to show(). No upper limit is applied here.
    QObject::connect(m_adultsPlus, &QPushButton::clicked, this, [this] {
      if (m_actions.adultsChanged) m_actions.adultsChanged(m_adultsValue + 1);
    });
    QObject::connect(m_childrenMinus, &QPushButton::clicked, this, [this] {
      if (m_childrenValue > 0 && m_actions.childrenChanged) m_actions.childrenChanged(m_childrenValue - 1);
    });
    QObject::connect(m_childrenPlus, &QPushButton::clicked, this, [this] {
      if (m_actions.childrenChanged) m_actions.childrenChanged(m_childrenValue + 1);
    });
    return;
  }
  m_boundBox = new QFrame(this);
  m_boundBox->setObjectName(QStringLiteral("bookingBoundItem"));
  m_boundBox->setAutoFillBackground(true);
  QPalette pal = m_boundBox->palette();
  // The tint is the accent at low opacity, stronger on dark (0.18) than on light (0.08). It is
  // painted because autoFillBackground is on.
  pal.setColor(QPalette::Window,
               Tokens::withAlpha(TextColors::onSurface(AccentColors::kViolet, isDark), isDark ? 0.18 : 0.08));
  m_boundBox->setPalette(pal);
  auto* bound = new QHBoxLayout(m_boundBox);
  bound->setContentsMargins(14, 10, 8, 10);
  bound->setSpacing(10);
  bound->addWidget(new IconView(LineIcon::grid, TextColors::onSurface(AccentColors::kViolet, isDark), 18, m_boundBox));
  m_bound = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark).withWeight(700), m_boundBox);
  m_bound->setWordWrap(true);
  bound->addWidget(m_bound, 1);
  m_change = PanelParts::textButton(QStringLiteral("Change"), TextColors::error(isDark), m_boundBox);
  m_change->setAccessibleName(QStringLiteral("Change service item"));
  QObject::connect(m_change, &QPushButton::clicked, this, [this] {
    if (m_actions.clearResource) m_actions.clearResource();
  });
  bound->addWidget(m_change);
  content()->addWidget(m_boundBox);
}

// Returns the box holding a caption over a minus, count and plus row, and hands the three controls
// back through the reference parameters. The count label starts empty and gets its number from
// show(). The lowercased name completes the button names, so "Adults" gives "Fewer adults" and
// "More adults".
QWidget* BookingCategoryFormFields::counter(const QString& name, QPushButton*& minus, QLabel*& count,
                                            QPushButton*& plus) {
  const bool dark = isDark();
  auto* box = new QWidget(this);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);
  col->addWidget(PanelParts::label(name, AppTextStyles::bodySmall(dark, true), box));
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  const QColor ink = Tokens::of(dark).brand;
  minus = PanelParts::iconButton(LineIcon::minusCircle, QStringLiteral("Fewer ") + name.toLower(), ink, 36, 22, box);
  plus = PanelParts::iconButton(LineIcon::plusCircle, QStringLiteral("More ") + name.toLower(), ink, 36, 22, box);
  count = PanelParts::label(QString(), AppTextStyles::bodyLarge(dark).withWeight(700), box, Qt::AlignCenter);
  // A minimum width keeps the plus button from shifting when the count goes from one digit to two.
  count->setMinimumWidth(32);
  count->setAccessibleName(name);
  row->addWidget(minus);
  row->addWidget(count);
  row->addWidget(plus);
  row->addStretch(1);
  col->addLayout(row);
  return box;
}

// Brings the card in line with the owner's values and can be called repeatedly. A hotel card
// ignores resourceName; any other card uses nothing but resourceName and returns before touching
// the hotel widgets, which are null there.
void BookingCategoryFormFields::show(const std::optional<QString>& resourceName, const QList<RoomModel>& rooms,
                                     const QString& currencyCode, int adults, int children) {
  const bool dark = isDark();
  if (!m_hotel) {
    // An empty name counts as unbound, the same as no name, so the prompt comes back in place of
    // the box.
    const bool bound = resourceName && !resourceName->isEmpty();
    PanelParts::showWhen(m_prompt, !bound);
    PanelParts::showWhen(m_boundBox, bound);
    m_bound->setText(resourceName.value_or(QString()));
    return;
  }
  m_adultsValue = adults;
  m_childrenValue = children;
  m_adults->setText(QString::number(adults));
  m_children->setText(QString::number(children));
  m_adultsMinus->setEnabled(adults > 1);
  m_childrenMinus->setEnabled(children > 0);
  PanelParts::showWhen(m_prompt, rooms.isEmpty());
  PanelParts::showWhen(m_addChange, !rooms.isEmpty());

  auto* col = static_cast<QVBoxLayout*>(m_rows->layout());
  // Empties the layout from the front until takeAt() returns null. Deleting a layout item does not
  // delete its widget, so the widget is handled separately: hidden now, and deleted later because
  // the click on a remove button inside it may be what led to this call.
  while (QLayoutItem* item = col->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  // These point into the rows just discarded, so they are cleared before the early return below.
  // With no rooms both lists stay empty and totalRate() is null.
  m_removes.clear();
  m_roomTitles.clear();
  m_total = nullptr;
  PanelParts::showWhen(m_rows, !rooms.isEmpty());
  if (rooms.isEmpty()) return;
  double total = 0;
  for (const RoomModel& room : rooms) {
    // The total is the plain sum of the nightly rates, not multiplied by nights: rooms at 80 and
    // 120 give 200.
    total += room.ratePerNight;
    auto* row = new QFrame(m_rows);
    row->setObjectName(QStringLiteral("bookingRoomRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(10);
    line->addWidget(new IconView(LineIcon::bed, Tokens::of(dark).brand, 20, row), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // A room without a name of its own is titled by its category's label.
    const QString name = room.roomName.isEmpty() ? bookings::roomCategoryLabel(room.roomCategory) : room.roomName;
    QLabel* title = PanelParts::label(BookingFormInput::roomLabel(room) + QStringLiteral(" - ") + name,
                                      AppTextStyles::bodyMedium(dark).withWeight(700), row);
    title->setWordWrap(true);
    m_roomTitles.append(title);
    texts->addWidget(title);
    texts->addWidget(PanelParts::label(QStringLiteral("Max %1 Guests | Floor %2 | Bed: %3")
                                           .arg(room.maxOccupancy)
                                           .arg(room.floorNumber)
                                           .arg(room.bedType),
                                       AppTextStyles::bodySmall(dark, true), row));
    line->addLayout(texts, 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(PanelParts::label(CurrencyUtils::format(room.ratePerNight, currencyCode),
                                       AppTextStyles::bodyMedium(dark).withWeight(700), row, Qt::AlignRight));
    // The last room gets no remove button, so this card cannot be used to empty the list; with two
    // rooms both rows have one.
    if (rooms.size() > 1) {
      QPushButton* remove = PanelParts::iconButton(LineIcon::trash, QStringLiteral("Remove Room ") + room.roomNumber,
                                                   TextColors::error(dark), 28, 16, row);
      // The click comes after show() has returned, when the caller's list may have changed or
      // gone, so the handler keeps its own copy of the room.
      const RoomModel held = room;
      QObject::connect(remove, &QPushButton::clicked, this, [this, held] {
        if (m_actions.removeRoom) m_actions.removeRoom(held);
      });
      m_removes.append(remove);
      right->addWidget(remove, 0, Qt::AlignRight);
    }
    line->addLayout(right);
    col->addWidget(row);
  }
  auto* totalRow = new QFrame(m_rows);
  totalRow->setObjectName(QStringLiteral("bookingRateTotal"));
  totalRow->setAutoFillBackground(true);
  QPalette pal = totalRow->palette();
  pal.setColor(QPalette::Window, Tokens::withAlpha(Tokens::of(dark).brand, dark ? 0.18 : 0.08));
  totalRow->setPalette(pal);
  auto* totalLine = new QHBoxLayout(totalRow);
  totalLine->setContentsMargins(12, 8, 12, 8);
  totalLine->addWidget(PanelParts::label(QStringLiteral("Total Rate Per Night:"),
                                         AppTextStyles::bodyMedium(dark).withWeight(700), totalRow));
  // Made anew on each call that has rooms, so a pointer taken from totalRate() must not be kept
  // across show().
  m_total = PanelParts::label(CurrencyUtils::format(total, currencyCode),
                              AppTextStyles::bodyMedium(dark).withColor(Tokens::of(dark).brand).withWeight(800),
                              totalRow, Qt::AlignRight);
  totalLine->addWidget(m_total, 1);
  col->addWidget(totalRow);
}

// isVisibleTo() asks whether the button would be visible if this card were, so the answer also
// holds before the form is on screen.
QAbstractButton* BookingCategoryFormFields::pickButton() const {
  if (m_addChange && m_addChange->isVisibleTo(const_cast<BookingCategoryFormFields*>(this))) return m_addChange;
  return m_prompt;
}

// Lists controls whether or not they are currently shown. The remove buttons are replaced by each
// show() with rooms, so the chain has to be fetched again afterwards. The four counter buttons are
// created together, so testing one of them is enough.
QList<QWidget*> BookingCategoryFormFields::focusChain() const {
  QList<QWidget*> chain{m_prompt};
  if (m_addChange) chain.prepend(m_addChange);
  for (QPushButton* remove : m_removes) chain << remove;
  if (m_change) chain << m_change;
  if (m_adultsMinus) chain << m_adultsMinus << m_adultsPlus << m_childrenMinus << m_childrenPlus;
  return chain;
}
