/*
 * Shows the form that adds a room or edits a stored one, and saves it. The constructor builds all
 * the fields first and then fills them from a given room, from a room loaded by id, or from the
 * defaults. fill() and input() are the two ends of the data path: one spreads a RoomFormInput over
 * the fields and the members m_category, m_status and m_amenities, the other gathers it again for
 * save(). m_ready and m_submitting guard submit(), so nothing is sent before the form is filled or
 * while a save runs. placeSections() deals the same section cards into one column or two as the
 * available layout changes.
 */
#include "features/bookings/presentation/screens/room_create_edit_screen.h"

#include "features/bookings/data/repositories/room_repository.h"
#include "features/bookings/presentation/providers/room_provider.h"
#include "features/bookings/presentation/utils/booking_display_helpers.h"
#include "features/bookings/presentation/utils/room_directory.h"
#include "features/bookings/presentation/utils/room_form_record.h"
#include "features/bookings/presentation/widgets/room_filter_parts.h"
#include "features/business/presentation/providers/business_provider.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card.h"
#include "core/widgets/chip_flow.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form.h"
#include "core/widgets/form_field.h"
#include "core/widgets/form_validators.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

struct RoomTileLook {
  // Points at a string literal, which lives as long as the program; a temporary string must not be
  // put here.
  const char* label;
  LineIcon icon;
  QColor color;
};

// The status tiles' looks, in the order of RoomCreateEditScreenState::statuses().
// The tile's words and icon are the form's own; its colour is the status's
// look, as the room board and the room pages show it.
RoomTileLook roomTileLook(const QString& status) {
  using S = HousekeepingStatus;
  const WireStatus<S> read = WireStatus<S>::fromWire(status);
  // A status that cannot be read falls back to available, for the colour as well as the words.
  const S value = read.isKnown() ? read.value() : S::available;
  const QColor colour = StatusLooks::colorOf(value);
  if (value == S::clean) return {"Clean", LineIcon::sparkles, colour};
  if (value == S::ready) return {"Ready", LineIcon::star, colour};
  if (value == S::dirty) return {"Dirty", LineIcon::warning, colour};
  if (value == S::cleaning) return {"Cleaning", LineIcon::refresh, colour};
  if (value == S::outOfOrder) return {"Out of Order", LineIcon::close, colour};
  // Catches available and also any status without a line above, which would then show these words
  // and this icon in its own colour.
  return {"Available", LineIcon::check, colour};
}

// One housekeeping tile: a button (Tab, Space, Return, a click) that is tinted,
// bordered and coloured in its status colour while chosen.
class RoomStatusTile : public QAbstractButton {
 public:
  // Clicking changes the tile's own check, but the screen has the last word: chooseStatus() sets
  // the check of every tile after each click.
  RoomStatusTile(const QString& status, bool isDark, QWidget* parent) : QAbstractButton(parent), m_dark(isDark) {
    m_look = roomTileLook(status);
    // Checkable, so assistive technology reads which one is chosen; each takes
    // the keys by Tab (the screen keeps one chosen).
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setText(QString::fromLatin1(m_look.label));
    setAccessibleName(text());
    // Uses the status text as passed in, not the label, so each tile can be found by the value
    // that is saved.
    setObjectName(QStringLiteral("roomStatusTile_") + status);
    setMinimumHeight(68);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  [[nodiscard]] QSize sizeHint() const override { return {110, 68}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool chosen = isChecked();
    const QColor accent = m_look.color;
    // Drawn one pixel inside the widget because a pen of width 2 reaches one pixel beyond the line
    // it follows; without the inset the border would be cut off.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setBrush(chosen ? Tokens::withAlpha(accent, m_dark ? 0.22 : 0.12) : PanelParts::fieldFill(m_dark));
    QColor border = chosen ? accent : PanelParts::neutralBorder(m_dark);
    // Focus takes over the border colour even on a chosen tile. The tint, icon and text still tell
    // whether it is chosen.
    if (hasFocus()) border = Tokens::of(m_dark).brand;
    p.setPen(QPen(border, chosen || hasFocus() ? 2 : 1));
    p.drawRoundedRect(box, 12, 12);
    const QColor content = chosen ? accent : PanelParts::mutedText(m_dark);
    // Centred by hand: on a tile 110 wide the icon runs from 44 to 66 across, and from 12 to 34
    // down, which leaves the text line below it free from 38.
    LineIcons::paint(p, m_look.icon, QRectF(width() / 2.0 - 11, 12, 22, 22), content);
    QFont f = AppTextStyles::bodySmall(m_dark).font();
    f.setWeight(chosen ? QFont::Bold : QFont::DemiBold);
    p.setFont(f);
    p.setPen(chosen ? accent : PanelParts::strongText(m_dark));
    // Long words are shortened to the same width as the text box: 102 pixels on a tile 110 wide, 4
    // left free on each side.
    p.drawText(QRect(4, 38, width() - 8, 22), Qt::AlignCenter,
               QFontMetrics(f).elidedText(text(), Qt::ElideRight, width() - 8));
  }

 private:
  bool m_dark;
  RoomTileLook m_look;
};

// Makes a text field with the options the form's inputs share. The caller still sets a validator
// and adds the field to the form, since neither happens here.
CustomTextField* roomFormInput(const QString& label, const QString& hint, KeyboardKind keyboard, bool isDark,
                               QWidget* parent, QWidget* prefix = nullptr, int lines = 1) {
  CustomTextFieldOptions o;
  o.label = label;
  o.hintText = hint;
  o.keyboardType = keyboard;
  o.isDark = isDark;
  o.prefixIcon = prefix;
  o.maxLines = lines;
  // With more than one line the lower and upper bounds are the same, so the description asks for 4
  // lines at least and at most. A single-line field keeps the default lower bound.
  if (lines > 1) o.minLines = lines;
  return new CustomTextField(std::move(o), parent);
}

}  // namespace

RoomCreateEditScreen::RoomCreateEditScreen(ProviderContainer& container, AppRouter& router, std::optional<QString> id,
                                           std::optional<RoomModel> room, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_id(std::move(id)) {
  setObjectName(QStringLiteral("roomCreateEditScreen"));
  // Read once; every part built below is handed this value, so it has to be set before the bar and
  // the form are made.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = isEditMode() ? QStringLiteral("Edit Room") : QStringLiteral("Add Room");
  bar.centerTitle = true;
  layout->addWidget(new CustomAppBar(container, bar, this));

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading room");
  states.ringDiameter = 40;
  states.trackedRing = true;
  states.errorHeading = QStringLiteral("Could not load the room");
  // Retrying makes sense only for a room opened by id, the one case in which this page loads
  // anything.
  states.onRetry = [this] {
    if (m_id) runDetached(loadById(this, *m_id), "RoomForm.retry");
  };
  states.errorObjectName = QStringLiteral("roomFormError");
  states.retryObjectName = QStringLiteral("roomFormRetry");
  m_body = new AsyncView(std::move(states), this);
  layout->addWidget(m_body, 1);
  // Must come before the branches below, because both fill() and loadById() write to widgets made
  // here.
  buildForm();

  if (room) {
    // A room handed in is shown as it is, without a request; m_id still names the room that a save
    // updates.
    fill(RoomFormInput::of(*room));
  } else if (m_id) {
    // Opened by its id alone: the stored room comes first, never the defaults.
    runDetached(loadById(this, *m_id), "RoomForm.load");
  } else {
    fill(RoomFormInput());
  }
}

RoomCreateEditScreen::~RoomCreateEditScreen() = default;

// Wraps content in a titled card and appends the card to m_sections. The card is not laid out
// here; placeSections() does that, and a card's place in the list decides its column.
QWidget* RoomCreateEditScreen::section(LineIcon icon, const QString& title, const QString& line, QWidget* content) {
  auto* card = new Card(m_dark, QStringLiteral("roomFormSection"), m_columns);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(20, 18, 20, 20);
  col->setSpacing(14);
  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  const QColor brand = Tokens::of(m_dark).brand;
  head->addWidget(new IconBadge(icon, brand, Tokens::withAlpha(brand, m_dark ? 0.25 : 0.10), 40, 20, false, card), 0,
                  Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(PanelParts::label(title, AppTextStyles::h3(m_dark), card));
  texts->addWidget(PanelParts::label(line, AppTextStyles::bodySmall(m_dark, true), card, Qt::AlignLeft, true));
  head->addLayout(texts, 1);
  col->addLayout(head);
  // The content was made under another parent, so it is moved into its card, which then owns it.
  content->setParent(card);
  col->addWidget(content);
  card->setAccessibleName(title);
  m_sections.append(card);
  return card;
}

// Builds every widget once, in the order they are read. Values come later through fill(), and the
// placing of the cards is left to placeSections(), so a change of layout does not rebuild a field
// or lose typed text.
void RoomCreateEditScreen::buildForm() {
  auto* scroll = new QScrollArea(m_body);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("roomFormPage"));
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(20, 24, 20, 32);
  m_column = new QWidget(page);
  auto* col = new QVBoxLayout(m_column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(16);
  // The form collects the fields added below, which lets submit() validate them and fill() mark
  // them clean in one call each.
  m_form = new Form(page);
  // Every part is made inside the page, in reading order: the focus chain
  // follows it.
  m_columns = new QWidget(m_column);
  m_columnsLayout = new QHBoxLayout(m_columns);
  QBoxLayout* columns = m_columnsLayout;
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(20);
  m_left = new QVBoxLayout;
  m_left->setSpacing(16);
  m_right = new QVBoxLayout;
  m_right->setSpacing(16);
  // These stretches are a starting point; placeSections() sets them again for one or two columns.
  columns->addLayout(m_left, 5);
  columns->addLayout(m_right, 6);
  col->addWidget(m_columns);

  // Basic information.
  auto* basic = new QWidget(m_columns);
  auto* basicCol = new QVBoxLayout(basic);
  basicCol->setContentsMargins(0, 0, 0, 0);
  basicCol->setSpacing(14);
  CustomTextField* number = roomFormInput(QStringLiteral("Room Number *"), QStringLiteral("e.g. 101, 204A"),
                                          KeyboardKind::text, m_dark, basic);
  number->setValidator(FormValidators::required(QStringLiteral("Room number is required")));
  m_numberField = m_form->add(new TextFormField(number));
  CustomTextField* name = roomFormInput(QStringLiteral("Room Name *"), QStringLiteral("e.g. Deluxe Ocean View"),
                                        KeyboardKind::text, m_dark, basic);
  name->setValidator(FormValidators::required(QStringLiteral("Room name is required")));
  m_nameField = m_form->add(new TextFormField(name));
  ChoiceFormField::Options category;
  category.label = QStringLiteral("Room Category");
  for (const QString& value : bookings::roomCategories()) {
    // The stored value and the words shown for it differ here, unlike the bed types, whose value
    // is also the label.
    category.entries.emplace_back(value, bookings::roomCategoryLabel(value));
  }
  category.isDark = m_dark;
  m_categoryField = m_form->add(new ChoiceFormField(std::move(category), basic));
  // The category is kept in a member as well as in the field, because a stored one that is not on
  // the list has no entry the field could show.
  connect(m_categoryField, &FormFieldBase::edited, this, [this] { m_category = m_categoryField->value(); });
  basicCol->addWidget(number);
  basicCol->addWidget(name);
  basicCol->addWidget(m_categoryField->widget());

  // Pricing and layout.
  auto* pricing = new QWidget(m_columns);
  auto* pricingCol = new QVBoxLayout(pricing);
  pricingCol->setContentsMargins(0, 0, 0, 0);
  pricingCol->setSpacing(14);
  const QString symbol =
      CurrencyUtils::getSymbol(RoomDirectory::currencyCodeOf(m_container.read(businessProvider).state()));
  // Made without a parent and handed to the rate field through its options. The trailing space
  // keeps the symbol apart from the digits.
  auto* prefix = PanelParts::label(symbol + QLatin1Char(' '), AppTextStyles::bodyMedium(m_dark, true), nullptr);
  prefix->setObjectName(QStringLiteral("ratePrefix"));
  CustomTextField* rate = roomFormInput(QStringLiteral("Rate Per Night *"), QStringLiteral("e.g. 120.00"),
                                        KeyboardKind::decimal, m_dark, pricing, prefix);
  // Two messages for two cases: one for an empty rate and one for text that is not a number.
  // "120.00" and " 120 " are accepted, "12a" is not.
  rate->setValidator(FormValidators::reading(QStringLiteral("Rate is required"), QStringLiteral("Enter a valid rate"),
                                             [](const QString& t) {
                                               bool ok = false;
                                               const double v = t.trimmed().toDouble(&ok);
                                               return ok && std::isfinite(v);
                                             }));
  m_rateField = m_form->add(new TextFormField(rate));
  // Floor and guests get no validator here, so a blank in either does not hold back a save.
  CustomTextField* floor =
      roomFormInput(QStringLiteral("Floor Number"), QStringLiteral("e.g. 2"), KeyboardKind::number, m_dark, pricing);
  m_floorField = m_form->add(new TextFormField(floor));
  CustomTextField* guests =
      roomFormInput(QStringLiteral("Max Guests"), QStringLiteral("e.g. 2"), KeyboardKind::number, m_dark, pricing);
  m_guestsField = m_form->add(new TextFormField(guests));
  auto* pair = new QHBoxLayout;
  pair->setSpacing(14);
  pair->addWidget(floor, 1);
  pair->addWidget(guests, 1);
  ChoiceFormField::Options bed;
  bed.label = QStringLiteral("Bed Type");
  for (const QString& type : RoomCreateEditScreenState::bedTypes()) bed.entries.emplace_back(type, type);
  bed.isDark = m_dark;
  m_bedField = m_form->add(new ChoiceFormField(std::move(bed), pricing));
  pricingCol->addWidget(rate);
  pricingCol->addLayout(pair);
  pricingCol->addWidget(m_bedField->widget());

  // Housekeeping tiles, three to a row.
  auto* tiles = new QWidget(m_columns);
  auto* grid = new QGridLayout(tiles);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(10);
  const QStringList& statuses = RoomCreateEditScreenState::statuses();
  for (int i = 0; i < statuses.size(); ++i) {
    // Copied for each turn of the loop, since the click handler keeps the value long after the
    // loop has ended.
    const QString status = statuses.at(i);
    auto* tile = new RoomStatusTile(status, m_dark, tiles);
    // A click on the tile already chosen first unchecks it, as for any checkable button;
    // chooseStatus() then checks it again, so the choice cannot be switched off.
    connect(tile, &QAbstractButton::clicked, this, [this, status] { chooseStatus(status); });
    // Index 4 lands in row 1, column 1: 4 / 3 is 1 and 4 % 3 is 1.
    grid->addWidget(tile, i / 3, i % 3);
    // The tile is kept beside its status, so that chooseStatus() and statusTile() can match by
    // value and not by position.
    m_tiles.append({status, tile});
  }

  // Description.
  CustomTextField* description =
      roomFormInput(QStringLiteral("Description"), QStringLiteral("Describe room view, size, specific details..."),
                    KeyboardKind::multiline, m_dark, m_columns, nullptr, 4);
  description->setAccessibleName(QStringLiteral("Description"));
  m_descriptionField = m_form->add(new TextFormField(description));

  // Amenities.
  auto* amenities = new QWidget(m_columns);
  auto* amenityCol = new QVBoxLayout(amenities);
  amenityCol->setContentsMargins(0, 0, 0, 0);
  amenityCol->setSpacing(12);
  auto* flow = new ChipFlow(8);
  for (const QString& amenity : RoomCreateEditScreenState::amenities()) {
    // Chips start unselected; renderAmenities() sets them from m_amenities, both on filling and
    // after each toggle.
    auto* chip = new AppFilterChip(
        amenity, false, m_dark, [this, amenity] { toggleAmenity(amenity); }, amenities);
    flow->addWidget(chip);
    m_chips.append({amenity, chip});
  }
  amenityCol->addLayout(flow);
  // Icon and text share one widget so that the whole line can be hidden while nothing is selected.
  m_amenityRow = new QWidget(amenities);
  auto* line = new QHBoxLayout(m_amenityRow);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(6);
  line->addWidget(new IconView(LineIcon::checkCircle, Tokens::of(m_dark).success, 16, m_amenityRow));
  m_amenityLine = PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark).withWeight(600), m_amenityRow);
  m_amenityLine->setObjectName(QStringLiteral("amenitiesSelected"));
  line->addWidget(m_amenityLine, 1);
  amenityCol->addWidget(m_amenityRow);

  // The order of these five calls is the order of m_sections. With two columns the first two cards
  // go left and the other three right, so a new section added in between shifts that split.
  section(LineIcon::bed, QStringLiteral("Basic Information"),
          QStringLiteral("Room number, name, and category classification."), basic);
  section(LineIcon::dollarCircle, QStringLiteral("Pricing & Layout"),
          QStringLiteral("Set the nightly rate, floor level, and bed arrangement."), pricing);
  section(LineIcon::sparkles, QStringLiteral("Housekeeping & Status"),
          QStringLiteral("Initial housekeeping status for this room in the system."), tiles);
  section(LineIcon::document, QStringLiteral("Description"),
          QStringLiteral("Optional notes about view, size, or special features."), description);
  section(LineIcon::star, QStringLiteral("Amenities"),
          QStringLiteral("Select all features and amenities available in this room."), amenities);

  AppButtonOptions save;
  save.label = isEditMode() ? QStringLiteral("Save Changes") : QStringLiteral("Create Room");
  save.icon = isEditMode() ? LineIcon::check : LineIcon::plus;
  save.fullWidth = true;
  save.isDark = m_dark;
  save.onPressed = [this] { submit(); };
  // Belongs to the outer column and not to a section, so it stays below the cards whether they
  // stand in one column or two.
  m_save = new AppButton(std::move(save), m_column);
  col->addWidget(m_save);

  auto* centred = new QHBoxLayout;
  m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  centred->addStretch(1);
  // The column takes nearly all the width, 100 parts against 1 on either side, until it reaches
  // the maximum set in placeSections(). Beyond that the two stretches share the rest equally and
  // keep it centred.
  centred->addWidget(m_column, 100);
  centred->addStretch(1);
  outer->addLayout(centred);
  outer->addStretch();
  scroll->setWidget(page);
  // The page's own background shows through, in either theme (the scroll area
  // fills its widget unless told not to once it holds it).
  page->setAutoFillBackground(false);
  m_body->setContentPage(scroll);
  // Submitting from within the form takes the same path as the button, including the guards in
  // submit().
  m_form->setOnSubmit([this] { submit(); });
  placeSections();

  // Tab follows the form's reading order: the fields, the tiles, the
  // description, the amenities, then the button.
  QList<QWidget*> chain{m_numberField->focusTarget(), m_nameField->focusTarget(),  m_categoryField->focusTarget(),
                        m_rateField->focusTarget(),   m_floorField->focusTarget(), m_guestsField->focusTarget(),
                        m_bedField->focusTarget()};
  // Tiles and chips are added from their lists, so a new status or amenity finds its place in the
  // Tab order by itself.
  for (const auto& [status, tile] : m_tiles) chain << tile;
  chain << m_descriptionField->focusTarget();
  for (const auto& [amenity, chip] : m_chips) chain << chip;
  chain << m_save;
  PanelParts::setTabChain(chain);
}

// Deals the cards into one or two columns. It runs on every resize and show, so it has to be cheap
// when nothing changed, and it moves the existing widgets without making new ones.
void RoomCreateEditScreen::placeSections() {
  const DeviceType type = ResponsiveUtils::getDeviceType(this);
  const bool two = type == DeviceType::tabletLandscape || type == DeviceType::desktop;
  // m_placed lets the very first call through even when the wanted layout equals the initial value
  // of m_twoColumns; without it the cards might not be laid out at all.
  if (two == m_twoColumns && m_placed) return;
  m_twoColumns = two;
  m_placed = true;
  // Deleting a layout item removes the card from the column but leaves the card itself alive,
  // since its parent widget owns it. The old stretches are items too and disappear here, so they
  // do not pile up.
  for (QBoxLayout* column : {m_left, m_right}) {
    while (QLayoutItem* item = column->takeAt(0)) delete item;
  }
  for (int i = 0; i < m_sections.size(); ++i) {
    // With five cards, two columns take 0 and 1 on the left and 2, 3 and 4 on the right. In one
    // column all five go left in their order.
    QBoxLayout* into = two && i >= 2 ? m_right : m_left;
    into->addWidget(m_sections.at(i));
  }
  // The columns end at their last section's foot.
  m_left->addStretch();
  m_right->addStretch();
  // One column takes the whole width; two share it at 5 to 6.
  m_columnsLayout->setStretch(0, 5);
  // In the single-column layout the right side is empty, so it gets no share of the width and no
  // gap beside it.
  m_columnsLayout->setStretch(1, two ? 6 : 0);
  m_columnsLayout->setSpacing(two ? 20 : 0);
  // At the full 1200 pixels, 20 go to the gap and the remaining 1180 split 5 to 6, about 536 on
  // the left and 644 on the right.
  m_column->setMaximumWidth(two ? 1200 : 800);
}

void RoomCreateEditScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeSections();
}

void RoomCreateEditScreen::showEvent(QShowEvent* event) {
  // The layout is checked again on showing, as the device type found during construction was taken
  // before the page was on screen.
  QWidget::showEvent(event);
  placeSections();
}

QString RoomCreateEditScreen::shownBody() const {
  const QString state = m_body->stateName();
  // The view's own name for its filled state is "content"; callers of this page see "form"
  // instead, and other state names pass through unchanged.
  return state == QLatin1String("content") ? QStringLiteral("form") : state;
}

CustomTextField* RoomCreateEditScreen::numberField() const { return m_numberField->input(); }
CustomTextField* RoomCreateEditScreen::nameField() const { return m_nameField->input(); }
CustomTextField* RoomCreateEditScreen::rateField() const { return m_rateField->input(); }
CustomTextField* RoomCreateEditScreen::floorField() const { return m_floorField->input(); }
CustomTextField* RoomCreateEditScreen::guestsField() const { return m_guestsField->input(); }
CustomTextField* RoomCreateEditScreen::descriptionField() const { return m_descriptionField->input(); }

QAbstractButton* RoomCreateEditScreen::statusTile(const QString& status) const {
  for (const auto& [value, tile] : m_tiles) {
    if (value == status) return tile;
  }
  // Null for a status that has no tile, so callers must check.
  return nullptr;
}

AppFilterChip* RoomCreateEditScreen::amenityChip(const QString& amenity) const {
  return RoomFilterParts::chipOf(m_chips, amenity);
}

QString RoomCreateEditScreen::amenitiesLine() const {
  // isVisible() is also false while the page or a parent is not on screen, so the result is empty
  // then even with amenities selected.
  return m_amenityRow->isVisible() ? m_amenityLine->text() : QString();
}

// Puts a complete set of values on the form, replacing whatever it held, and opens it for saving.
// It is the one place that sets m_ready to true.
void RoomCreateEditScreen::fill(const RoomFormInput& in) {
  m_numberField->setValue(in.roomNumber);
  m_nameField->setValue(in.roomName);
  m_category = in.category;
  // A category that is not on the list is shown as no choice, while m_category holds the stored
  // value for input() to return.
  m_categoryField->setValue(bookings::roomCategories().contains(in.category) ? in.category : QString());
  m_rateField->setValue(in.rate);
  m_floorField->setValue(in.floor);
  m_guestsField->setValue(in.maxGuests);
  m_bedField->setValue(in.bedType);
  m_descriptionField->setValue(in.description);
  m_amenities = in.amenities;
  // A status without a tile leaves all tiles unchecked but is still kept in m_status, and so goes
  // back unchanged on saving.
  chooseStatus(in.housekeepingStatus);
  renderAmenities();
  // Comes after all the values are set, so that filling the form does not count as an edit by the
  // user.
  m_form->markClean();
  m_ready = true;
  m_body->showContent();
}

// Takes a snapshot of the form. Category, status and amenities come from the members, not from the
// widgets, and text is passed on as typed without trimming here.
RoomFormInput RoomCreateEditScreen::input() const {
  RoomFormInput in;
  in.roomNumber = m_numberField->value();
  in.roomName = m_nameField->value();
  in.category = m_category;
  in.rate = m_rateField->value();
  in.floor = m_floorField->value();
  in.maxGuests = m_guestsField->value();
  in.bedType = m_bedField->value();
  in.housekeepingStatus = m_status;
  in.description = m_descriptionField->value();
  in.amenities = m_amenities;
  return in;
}

void RoomCreateEditScreen::chooseStatus(const QString& status) {
  m_status = status;
  for (const auto& [value, tile] : m_tiles) {
    // Every tile is set, not just the new one, which is what keeps a single tile checked; the
    // tiles are not in a button group that would do so.
    tile->setChecked(value == status);
    tile->update();
  }
}

void RoomCreateEditScreen::toggleAmenity(const QString& amenity) {
  if (m_amenities.contains(amenity)) {
    // Removes every copy, so a list that held the same amenity twice is rid of it with one click.
    m_amenities.removeAll(amenity);
  } else {
    // New amenities go to the end: with A and B chosen, toggling A off and on again gives B, A.
    m_amenities.append(amenity);
  }
  renderAmenities();
}

void RoomCreateEditScreen::renderAmenities() {
  for (const auto& [value, chip] : m_chips) chip->setSelected(m_amenities.contains(value));
  // Counts the stored list, not the selected chips. With three amenities of which one has no chip,
  // two chips are lit and the line says 3.
  m_amenityLine->setText(QString::number(m_amenities.size()) + QStringLiteral(" amenities selected"));
  PanelParts::showWhen(m_amenityRow, !m_amenities.isEmpty());
}

// Loads the stored room and fills the form with it; used on opening by id and again by the retry
// button. The id is taken by value so that it lives in the coroutine while the request runs.
QCoro::Task<> RoomCreateEditScreen::loadById(QPointer<RoomCreateEditScreen> self, QString id) {
  // Closes submit() for the time of the load. After a failure it stays closed, until a retry
  // reaches fill().
  self->m_ready = false;
  self->m_body->showLoading();
  // Held as a shared pointer so that the repository outlives the request even if the page does
  // not.
  const std::shared_ptr<RoomRepository> repository = self->m_container.readShared(roomRepositoryProvider);
  try {
    QCoro::Task<RoomModel> request = repository->getRoom(id);
    const RoomModel room = co_await std::move(request);
    // The page may have been destroyed during the wait; from here on each path checks self before
    // touching it.
    if (!self) co_return;
    self->fill(RoomFormInput::of(room));
  } catch (const std::exception& e) {
    if (!self) co_return;
    self->m_body->showError(ErrorText::userMessage(e));
  }
}

void RoomCreateEditScreen::setSubmitting(bool submitting) {
  m_submitting = submitting;
  // The button shows the progress, while m_submitting is what stops a second save, since the form
  // can also submit without the button.
  m_save->setLoading(submitting);
}

void RoomCreateEditScreen::submit() {
  // Nothing leaves before the stored room is in, or while a save runs.
  if (!m_ready || m_submitting) return;
  // The check covers the fields added to m_form; status and amenities are chosen from fixed sets
  // and are not part of it.
  const bool valid = m_form->validateAll();
  // The messages stay as they are until the next press.
  m_form->resetSubmitted();
  if (!valid) return;
  // Set before the coroutine starts, because that runs at once up to its first suspension.
  setSubmitting(true);
  // input() is read now, so edits made while the save runs do not reach the request. For a new
  // room the id is empty and goes unused.
  runDetached(save(this, m_id.value_or(QString()), input()), "RoomForm.save");
}

// Sends the values and closes the page with true once they are stored. The page may vanish during
// the request, so what is needed from it is read before the first co_await.
QCoro::Task<> RoomCreateEditScreen::save(QPointer<RoomCreateEditScreen> self, QString id, RoomFormInput in) {
  // Keeps the notifier alive until the request has finished, whatever becomes of the page.
  const std::shared_ptr<RoomNotifier> rooms = self->m_container.readShared(roomProvider);
  AppRouter* router = &self->m_router;
  const bool edit = self->isEditMode();
  std::optional<RoomModel> saved;
  try {
    // One expression picks between update and create, and the shared handling below serves both:
    // an exception means the save failed, an empty result that no room came back.
    QCoro::Task<std::optional<RoomModel>> request =
        edit ? rooms->updateRoom(id, in.body()) : rooms->createRoom(in.body());
    saved = co_await std::move(request);
  } catch (const std::exception& e) {
    // Everything typed stays for another try.
    if (self) self->setSubmitting(false);
    // Reported whether or not the page still exists, so a failure is not lost when the user has
    // already left.
    AppToast::showError(ErrorText::userMessage(e));
    co_return;
  }
  // An empty result is not treated as a failure: the user is warned, and the page closes as after
  // any other save.
  if (!saved) AppToast::showWarning(QStringLiteral("Room saved, but the server's reply could not be read."));
  if (!self) co_return;
  self->setSubmitting(false);
  // Skipped when the page is already gone, because the pop would then hit whichever page is on
  // top.
  router->pop(true);
}
