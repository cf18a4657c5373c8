/*
 * Builds the sections of the product form and keeps them in step with values their owner holds.
 * User actions go out through callbacks, or into text fields that the caller hands in; the owner
 * answers through methods such as update(), which redraw from what they are given. Handlers listen
 * mainly to clicked and activated, which Qt sends for user actions, so a redraw does not come back
 * as an edit. Sheets and dialogs run as detached coroutines that hold QPointers, because the form
 * can be gone before the user picks something.
 */
#include "features/products/presentation/widgets/product_create_screen/product_form_sections.h"

#include "features/products/data/models/category_model.h"
#include "features/products/data/models/product_model.h"
#include "features/products/presentation/providers/category_provider.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/chip_flow.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/picker_keys.h"
#include "core/widgets/pill.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEasingCurve>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

// The border rule selects the frame by its object name. QLabel derives from QFrame, so a plain
// QFrame selector would draw the same border round the labels inside the card.
QFrame* card(bool isDark, QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QStringLiteral("sectionCard"));
  frame->setStyleSheet(
      QStringLiteral("QFrame#sectionCard { border: 1px solid %1; border-radius: 12px; background: transparent; }")
          .arg(PanelParts::neutralBorder(isDark).name()));
  return frame;
}

QLabel* muted(const QString& text, bool isDark, QWidget* parent) {
  return PanelParts::label(text, AppTextStyles::bodySmall(isDark, true), parent, Qt::AlignLeft, true);
}

// A switch row: title and line on the left, the switch at the right.
AppSwitch* switchRow(QVBoxLayout* into, const QString& title, const QString& line, bool isDark, QWidget* parent) {
  auto* row = new QHBoxLayout;
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(PanelParts::label(title, AppTextStyles::bodyMedium(isDark).withWeight(600), parent));
  texts->addWidget(muted(line, isDark, parent));
  row->addLayout(texts, 1);
  auto* toggle = new AppSwitch(parent);
  toggle->setCheckable(true);
  // The title is a separate label, so the switch needs the text itself for a screen reader to
  // announce it.
  toggle->setAccessibleName(title);
  row->addWidget(toggle, 0, Qt::AlignVCenter);
  into->addLayout(row);
  // The switch goes back unconnected, and the caller picks the signal. ServiceChargeSection uses
  // toggled, which also fires on setChecked(); ScaleWeightedSection uses clicked, which
  // setChecked() does not send.
  return toggle;
}

}  // namespace

// The divider alone has a stretch factor, so the icon and title keep their natural width and the
// line fills the rest of the row.
ProductSectionHeader::ProductSectionHeader(const QString& title, LineIcon icon, bool isDark, QWidget* parent)
    : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 8, 0, 4);
  row->setSpacing(8);
  row->addWidget(new IconView(icon, Tokens::light().brand, 18, this));
  row->addWidget(PanelParts::label(title, AppTextStyles::h3(isDark), this));
  auto* rule = PanelParts::divider(isDark, this);
  row->addWidget(rule, 1, Qt::AlignVCenter);
}

// Wraps the caller's percentage field in a card and ties its visibility to the switch. The start
// state is applied by hand, and later changes, by the user or through setOn(), run through the one
// toggled handler.
ServiceChargeSection::ServiceChargeSection(bool hasServiceCharge, std::function<void(bool)> onServiceChargeChanged,
                                           CustomTextField* percentageField, bool isDark, QWidget* parent)
    : QWidget(parent), m_field(percentageField) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->addWidget(
      new ProductSectionHeader(QStringLiteral("Service Charge Settings"), LineIcon::dollarCircle, isDark, this));
  QFrame* box = card(isDark, this);
  auto* inner = new QVBoxLayout(box);
  inner->setContentsMargins(14, 12, 14, 12);
  m_switch = switchRow(inner, QStringLiteral("Apply Service Charge"), QStringLiteral("Add service charge to this item"),
                       isDark, box);
  // The box becomes the field's Qt parent and deletes it along with itself, so the caller's
  // pointer is good only as long as this section lives.
  percentageField->setParent(box);
  inner->addWidget(percentageField);
  col->addWidget(box);
  // The state is set before the handler is connected. In the other order a section that starts
  // switched on would report a change nobody made.
  m_switch->setChecked(hasServiceCharge);
  PanelParts::showWhen(percentageField, hasServiceCharge);
  connect(m_switch, &QAbstractButton::toggled, this, [this, onServiceChargeChanged](bool on) {
    onServiceChargeChanged(on);
    // Switching off drops the typed percentage. Switching on again therefore starts from an empty
    // field, not from the earlier number.
    if (!on) m_field->setText(QString());
    PanelParts::showWhen(m_field, on);
  });
}

// Goes through toggled, so a real change also calls onServiceChargeChanged and, when turning off,
// empties the field. Setting the state it already has does nothing.
void ServiceChargeSection::setOn(bool on) { m_switch->setChecked(on); }

// Lays out the switch and the body with the PLU field and instructions, but fills in no state. The
// owner has to call update() to set the switch, the body's visibility and the instruction text.
ScaleWeightedSection::ScaleWeightedSection(std::function<void(bool)> onWeightedChanged, CustomTextField* pluField,
                                           std::function<void()> onFetchNextPlu, bool isDark, QWidget* parent)
    : QWidget(parent), m_plu(pluField), m_dark(isDark) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 8, 0, 0);
  QFrame* box = card(isDark, this);
  auto* inner = new QVBoxLayout(box);
  inner->setContentsMargins(14, 12, 14, 12);
  inner->setSpacing(10);
  m_switch = switchRow(inner, QStringLiteral("Weighted Item (Scale Product)"),
                       QStringLiteral("Sold by weight using a digital computing barcode scale"), isDark, box);
  // With clicked, the setChecked() call in update() stays silent; with toggled it would report the
  // owner's own value back to it.
  connect(m_switch, &QAbstractButton::clicked, this, [onWeightedChanged](bool on) { onWeightedChanged(on); });
  m_body = new QWidget(box);
  auto* bodyCol = new QVBoxLayout(m_body);
  bodyCol->setContentsMargins(0, 0, 0, 0);
  auto* row = new QHBoxLayout;
  // Reparenting hands the field's lifetime to the body, and hiding the body hides the field with
  // it.
  pluField->setParent(m_body);
  row->addWidget(pluField, 1);
  m_next = PanelParts::outlinedButton(QStringLiteral("Next PLU"), Tokens::light().brand, Tokens::light().brand, m_body);
  m_next->setIcon(LineIcons::icon(LineIcon::refresh, Tokens::light().brand, 16));
  m_next->setMinimumHeight(44);
  connect(m_next, &QPushButton::clicked, this, [onFetchNextPlu] { onFetchNextPlu(); });
  row->addWidget(m_next, 0, Qt::AlignBottom);
  bodyCol->addLayout(row);
  m_fiveDigitNote = muted(QStringLiteral("This 5-digit PLU can be typed at the till but not read from a scale label."),
                          isDark, m_body);
  bodyCol->addWidget(m_fiveDigitNote);
  m_instructions = PanelParts::label(QString(), AppTextStyles::bodySmall(isDark), m_body, Qt::AlignLeft, true);
  m_instructions->setObjectName(QStringLiteral("scaleInstructions"));
  bodyCol->addWidget(PanelParts::label(QStringLiteral("Scale Setup Instructions (GS1 EAN-13 Standard)"),
                                       AppTextStyles::bodyMedium(isDark).withWeight(600), m_body));
  bodyCol->addWidget(m_instructions);
  inner->addWidget(m_body);
  col->addWidget(box);
}

// Redraws the section from the owner's values, while the PLU is read straight from the field. It
// has to be called again after an edit of the PLU, name or price, or the instructions keep showing
// the old text.
void ScaleWeightedSection::update(bool isWeighted, bool isFetchingPlu, const QString& name, const QString& price,
                                  const QString& currencySymbol, const QString& storedPlu) {
  if (m_switch->isChecked() != isWeighted) m_switch->setChecked(isWeighted);
  PanelParts::showWhen(m_body, isWeighted);
  // The button is blocked while a PLU is being fetched, so a second click cannot start another
  // fetch on top of the first.
  m_next->setEnabled(!isFetchingPlu);
  m_next->setText(isFetchingPlu ? QStringLiteral("...") : QStringLiteral("Next PLU"));
  const QString plu = m_plu->text().trimmed();
  static const QRegularExpression five(QStringLiteral("^\\d{5}$"));
  // The note needs two things: exactly five digits, and a text equal to the stored PLU. A stored
  // "12345" shows it; typing "12345" over a stored "0101" does not, and neither does a four-digit
  // PLU.
  PanelParts::showWhen(m_fiveDigitNote, five.match(plu).hasMatch() && plu == storedPlu.trimmed());
  const QString shownPlu = plu.isEmpty() ? QStringLiteral("0101") : plu;
  const QString shownName = name.trimmed().isEmpty() ? QStringLiteral("Item Name") : name.trimmed();
  const QString shownPrice = price.trimmed().isEmpty() ? QStringLiteral("0.00") : price.trimmed();
  // Blank inputs are replaced by samples so the steps stay readable. With nothing typed the text
  // names PLU 0101, "Item Name" and 0.00, and the barcode reads 200101[WEIGHT]C; with PLU 0042 it
  // reads 200042[WEIGHT]C.
  m_instructions->setText(
      QStringLiteral("1. Program your digital computing scale with PLU: ") + shownPlu +
      QStringLiteral(" and Name: \"") + shownName + QStringLiteral("\".\n2. Set base price per 1 kg: ") +
      currencySymbol + QLatin1Char(' ') + shownPrice +
      QStringLiteral(".\n3. When weighing, the scale prints barcode 20") + shownPlu +
      QStringLiteral("[WEIGHT]C. The POS scanner will automatically identify the product and exact weight."));
}

namespace {

// The creation dialog over the picker sheet: one name, "Cancel" and "Create".
// "Create" waits for the category list's creation; a new category is reported
// through `onCreated`, then the dialog and the sheet close. A failed creation
// leaves the dialog open with the typed name (the category state keeps why).
class CreateCategoryDialog : public SurfacePanel {
 public:
  // The container is kept by reference and must outlive the dialog. The dialog has no Qt parent
  // here; it is handed to OverlayHost to be shown.
  CreateCategoryDialog(ProviderContainer& container, std::function<void(const CategoryModel&)> onCreated, bool isDark)
      : SurfacePanel(PanelParts::surface(isDark), 20, false),
        m_container(container),
        m_onCreated(std::move(onCreated)) {
    setObjectName(QStringLiteral("createCategoryDialog"));
    setMinimumWidth(320);
    setMaximumWidth(440);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 20);
    col->setSpacing(14);
    col->addWidget(PanelParts::label(QStringLiteral("Create New Category"), AppTextStyles::h3(isDark), this));
    CustomTextFieldOptions name;
    name.label = QStringLiteral("Category Name");
    name.hintText = QStringLiteral("e.g. Services, Hardware");
    name.isDark = isDark;
    m_name = new CustomTextField(std::move(name), this);
    col->addWidget(m_name);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(isDark), this);
    m_create = PanelParts::filledButton(QStringLiteral("Create"), Tokens::light().brand, this);
    m_create->setMinimumHeight(40);
    buttons->addWidget(cancel);
    buttons->addWidget(m_create);
    col->addLayout(buttons);
    PanelParts::setTabChain({m_name, cancel, m_create});
    connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
    connect(m_create, &QPushButton::clicked, this,
            [this] { runDetached(create(QPointer<CreateCategoryDialog>(this)), "CreateCategoryDialog.create"); });
    // Enter goes through the button's click(), which does nothing on a disabled button. So the
    // lock during a running creation holds for the keyboard too.
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, m_create, &QPushButton::click);
  }

 private:
  // A static coroutine with a QPointer instead of a member using `this`: the dialog may be closed
  // while the request runs, and after the await a plain `this` could dangle.
  static QCoro::Task<> create(QPointer<CreateCategoryDialog> self) {
    if (!self) co_return;
    const QString name = self->m_name->text().trimmed();
    // A name of spaces alone counts as empty, and the dialog simply stays open.
    if (name.isEmpty()) co_return;
    // One creation at a time.
    self->m_create->setEnabled(false);
    QCoro::Task<std::optional<CategoryModel>> request =
        self->m_container.read(categoryProvider).createCategory(name, std::nullopt, std::nullopt);
    const std::optional<CategoryModel> created = co_await std::move(request);
    // The dialog may have been destroyed during the await, so this check has to come before the
    // first use of a member.
    if (!self) co_return;
    // The button is released before the result is looked at, so a failed creation can be tried
    // again with the same name.
    self->m_create->setEnabled(true);
    if (!created) co_return;
    // The new category is reported before the dialog closes. The `true` given to pop() is what
    // tells the waiting picker that it can close its sheet as well.
    self->m_onCreated(*created);
    OverlayHost::pop(self.data(), true);
  }

  ProviderContainer& m_container;
  std::function<void(const CategoryModel&)> m_onCreated;
  CustomTextField* m_name;
  QPushButton* m_create;
};

}  // namespace

// Only a label and a button that opens the picker. The field does not change its own selection: a
// pick goes to onCategoryChanged, and the shown name follows when the owner calls update().
CategorySelectorField::CategorySelectorField(ProviderContainer& container,
                                             std::function<void(std::optional<QString>)> onCategoryChanged, bool isDark,
                                             QWidget* parent)
    : QWidget(parent), m_container(container), m_onChanged(std::move(onCategoryChanged)), m_dark(isDark) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);
  col->addWidget(PanelParts::label(QStringLiteral("Category (Optional)"), AppTextStyles::bodyMedium(isDark), this));
  m_box = PanelParts::outlinedButton(QStringLiteral("Select Category"), PanelParts::neutralBorder(isDark),
                                     PanelParts::mutedText(isDark), this);
  m_box->setAccessibleName(QStringLiteral("Category"));
  m_box->setMinimumHeight(48);
  m_box->setIcon(LineIcons::icon(LineIcon::layers, PanelParts::mutedText(isDark), 18));
  // Appended to the button's existing style so that its border and colours stay. update() later
  // replaces the whole sheet and therefore repeats these two properties.
  m_box->setStyleSheet(m_box->styleSheet() + QStringLiteral("QPushButton { text-align: left; padding-left: 12px; }"));
  col->addWidget(m_box);
  connect(m_box, &QPushButton::clicked, this, [this] { openPicker(); });
}

// Builds a new sheet on each call from the categories last given to update(), then waits for the
// result in a detached coroutine. The sheet's result has three cases: no value when nothing was
// picked, an empty string for "None / Clear Category", and otherwise the category's id.
void CategorySelectorField::openPicker() {
  // The picker sheet: "Add New", then "None / Clear Category" and every active category.
  auto* sheet = new SurfacePanel(PanelParts::surface(m_dark), 24, true);
  sheet->setObjectName(QStringLiteral("categoryPickerSheet"));
  auto* sheetCol = new QVBoxLayout(sheet);
  sheetCol->setContentsMargins(20, 12, 20, 20);
  sheetCol->addWidget(new DragHandle(m_dark, sheet), 0, Qt::AlignHCenter);
  auto* titleRow = new QHBoxLayout;
  titleRow->addWidget(PanelParts::label(QStringLiteral("Select Category"), AppTextStyles::h3(m_dark), sheet), 1);
  QPushButton* addNew = PanelParts::textButton(QStringLiteral("Add New"), Tokens::light().brand, sheet);
  addNew->setIcon(LineIcons::icon(LineIcon::plus, Tokens::light().brand, 16));
  addNew->setAccessibleName(QStringLiteral("Add New"));
  titleRow->addWidget(addNew);
  sheetCol->addLayout(titleRow);
  // Inactive categories are not offered. If the current selection is inactive, no row gets the
  // check mark, since "None" is marked only when nothing is selected.
  QList<CategoryModel> active;
  for (const CategoryModel& c : m_categories) {
    if (c.isActive) active << c;
  }
  QList<QWidget*> chain{addNew};
  if (active.isEmpty()) {
    sheetCol->addWidget(PanelParts::label(QStringLiteral("No categories created yet."),
                                          AppTextStyles::bodyMedium(m_dark, true), sheet, Qt::AlignCenter));
  } else {
    // The rows scroll within 40 % of the window's height.
    auto* scroll = new QScrollArea(sheet);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* rows = new QWidget;
    rows->setAutoFillBackground(false);
    auto* rowCol = new QVBoxLayout(rows);
    rowCol->setContentsMargins(0, 0, 0, 0);
    rowCol->setSpacing(2);
    const auto addRow = [&](const QString& text, std::optional<QString> id, bool marked) {
      QPushButton* b = PanelParts::textButton(marked ? QStringLiteral("\u2713  ") + text : text,
                                              PanelParts::strongText(m_dark), rows);
      // The accessible name leaves out the check mark that may stand before the visible text.
      b->setAccessibleName(text);
      if (id) b->setIcon(LineIcons::icon(LineIcon::archive, PanelParts::mutedText(m_dark), 16));
      b->setStyleSheet(b->styleSheet() + QStringLiteral("QPushButton { text-align: left; }"));
      // A missing id travels as an empty string, because a result without a value already means
      // that nothing was picked.
      connect(b, &QPushButton::clicked, sheet, [sheet, id] { OverlayHost::pop(sheet, id.value_or(QString())); });
      rowCol->addWidget(b);
      chain << b;
    };
    addRow(QStringLiteral("None / Clear Category"), std::nullopt, !m_selected || m_selected->isEmpty());
    for (const CategoryModel& c : active) addRow(c.name, c.id, m_selected && *m_selected == c.id);
    rowCol->addStretch();
    // Down and Up walk the categories; the column reads as a list.
    rows->setAccessibleName(QStringLiteral("Categories"));
    QList<QAbstractButton*> choices;
    // The first entry of the chain is "Add New", which is not a choice, so it is skipped. The cast
    // holds because addRow puts nothing but push buttons behind it.
    for (QWidget* w : chain.mid(1)) choices << static_cast<QAbstractButton*>(w);
    PickerKeys::forRows(rows, [choices] { return choices; });
    scroll->setWidget(rows);
    PanelParts::seeThrough(scroll);
    const QWidget* top = window();
    // The floor of 120 pixels keeps some rows visible in a low window: a height of 1000 gives 400,
    // while 200 would give 80 and is raised to 120.
    scroll->setMaximumHeight(std::max(120, int((top ? top->height() : 600) * 0.4)));
    // A short list asks for just the height of its rows, and a long one stops at the maximum and
    // scrolls.
    scroll->setMinimumHeight(std::min(scroll->maximumHeight(), rows->sizeHint().height()));
    sheetCol->addWidget(scroll);
  }
  PanelParts::setTabChain(chain);
  // The click handler below runs later, when the field or the sheet may already be gone, so both
  // are watched through guarded pointers.
  QPointer<QWidget> sheetAlive(sheet);
  QPointer<CategorySelectorField> self(this);
  connect(addNew, &QPushButton::clicked, sheet, [self, sheetAlive] {
    if (!self || !sheetAlive) return;
    // A new category is chosen at once; then the dialog and the sheet close.
    auto* dialog = new CreateCategoryDialog(
        self->m_container,
        [self](const CategoryModel& created) {
          if (self) self->m_onChanged(std::optional<QString>(created.id));
        },
        self->m_dark);
    OverlayOptions o;
    o.title = QStringLiteral("Create New Category");
    // The coroutine lambda captures nothing and takes its values as parameters. Parameters are
    // stored in the coroutine frame, whereas captures live in the temporary lambda, which is
    // destroyed at the end of this statement, long before the dialog returns.
    runDetached(
        [](QPointer<QWidget> over, QWidget* content, OverlayOptions opts) -> QCoro::Task<> {
          const std::optional<bool> created = co_await OverlayHost::showDialog<bool>(over, content, opts);
          // The sheet is dismissed here rather than popped with an id, because the dialog has
          // already passed the new id to m_onChanged. After "Cancel" or a closed dialog the sheet
          // stays open for another choice.
          if (created.value_or(false) && over) OverlayHost::dismiss(over.data());
        }(sheetAlive, dialog, o),
        "CategorySelectorField.create");
  });
  OverlayOptions options;
  options.title = QStringLiteral("Select Category");
  runDetached(
      [](QPointer<CategorySelectorField> field, QWidget* content, OverlayOptions o) -> QCoro::Task<> {
        const std::optional<QString> picked = co_await OverlayHost::showBottomSheet<QString>(field, content, o);
        // No value means that the sheet was closed without a pick, and the selection must stay as
        // it is. That differs from the empty string, which clears it.
        if (!field || !picked) co_return;
        // Turns the empty string back into "no category", so callers never see an empty id from
        // this path.
        field->m_onChanged(picked->isEmpty() ? std::nullopt : std::optional<QString>(*picked));
      }(self, sheet, options),
      "CategorySelectorField.pick");
}

// Looks in the full list, inactive categories included, so that a saved category which was
// switched off still shows its name, as in "Hardware (Inactive)". An id that is not in the list
// gives the same placeholder as no id.
QString CategorySelectorField::shownText(const std::optional<QString>& selectedId,
                                         const QList<CategoryModel>& categories) {
  if (selectedId) {
    for (const CategoryModel& c : categories) {
      if (c.id == *selectedId) return c.isActive ? c.name : c.name + QStringLiteral(" (Inactive)");
    }
  }
  return QStringLiteral("Select Category");
}

// Keeps copies for the next openPicker() and redraws the button. A sheet that is already open
// keeps the rows it was built with.
void CategorySelectorField::update(const std::optional<QString>& selectedId, const QList<CategoryModel>& categories) {
  m_selected = selectedId;
  m_categories = categories;
  const QString text = shownText(selectedId, categories);
  m_box->setText(text);
  // The placeholder is recognised by its text, so this literal has to match the one returned by
  // shownText(); otherwise the placeholder would be drawn in the strong colour.
  const QColor color =
      text == QLatin1String("Select Category") ? PanelParts::mutedText(m_dark) : PanelParts::strongText(m_dark);
  m_box->setStyleSheet(
      QStringLiteral("QPushButton { text-align: left; padding-left: 12px; color: %1; border: 1px "
                     "solid %2; border-radius: 10px; background: %3; }")
          .arg(color.name(), PanelParts::neutralBorder(m_dark).name(), PanelParts::fieldFill(m_dark).name()));
}

// The order here is the order in the dropdown. The value is what gets written into the unit field,
// and the label is display text. The last entry, "custom", is a marker for free text and not a
// unit, so code that looks up units has to skip it.
const QList<SampleUnit>& TrackingSelectorField::units() {
  static const QList<SampleUnit> list{
      {"pcs", "pcs - Pieces (Single Count)"},
      {"kg", "kg - Kilograms (Scale / Weight)"},
      {"g", "g - Grams (Weight)"},
      {"mg", "mg - Milligrams (Weight)"},
      {"lb", "lb - Pounds (Weight)"},
      {"oz", "oz - Ounces (Weight)"},
      {"L", "L - Liters (Liquid / Volume)"},
      {"ml", "ml - Milliliters (Liquid / Volume)"},
      {"gal", "gal - Gallons (Volume)"},
      {"box", "box - Boxes (Packaging)"},
      {"pack", "pack - Packs (Packaging)"},
      {"carton", "carton - Cartons (Bulk / Wholesale)"},
      {"bottle", "bottle - Bottles (Beverages / Oils)"},
      {"can", "can - Cans (Tinned Goods)"},
      {"bag", "bag - Bags (Grains / Produce)"},
      {"bundle", "bundle - Bundles (Hardware / Greens)"},
      {"roll", "roll - Rolls (Cables / Fabrics)"},
      {"strip", "strip - Strips (Pharmacy / Hardware)"},
      {"unit", "unit - Units (General)"},
      {"item", "item - Items (General)"},
      {"nos", "nos - Numbers (Count)"},
      {"set", "set - Sets (Multi-piece kits)"},
      {"pair", "pair - Pairs (Footwear / Gloves)"},
      {"dz", "dz - Dozen (12 pcs)"},
      {"m", "m - Meters (Length / Cuts)"},
      {"cm", "cm - Centimeters (Length)"},
      {"ft", "ft - Feet (Length)"},
      {"inch", "inch - Inches (Length)"},
      {"sqft", "sqft - Square Feet (Area / Flooring)"},
      {"sqm", "sqm - Square Meters (Area)"},
      {"hrs", "hrs - Hours (Labor / Service)"},
      {"days", "days - Days (Rentals / Daily)"},
      {"session", "session - Sessions (Appointments)"},
      {"custom", QStringLiteral("\u270F\uFE0F Other (Type Custom Unit...)")},
  };
  return list;
}

// Ignores case and outer spaces and returns the listed spelling: " KG " finds "kg", and "l" finds
// "L". The word "custom" itself is not a known unit, so typing it counts as a custom name.
std::optional<SampleUnit> TrackingSelectorField::knownUnit(const QString& text) {
  const QString t = text.trimmed().toLower();
  for (const SampleUnit& u : units()) {
    if (u.value != QLatin1String("custom") && u.value.toLower() == t) return u;
  }
  return std::nullopt;
}

namespace {

// The first string is the code passed to onMethodChanged and compared in update() and tile(); the
// second is only the caption.
const QList<std::pair<QString, QString>>& methods() {
  static const QList<std::pair<QString, QString>> list{
      {QStringLiteral("NONE"), QStringLiteral("None")},
      {QStringLiteral("QUANTITY"), QStringLiteral("Quantity")},
      {QStringLiteral("SERIALIZED"), QStringLiteral("Serialized")},
  };
  return list;
}

// These must be values from units(). A chip with an unlisted text would switch the field to custom
// mode when clicked.
const QStringList kPopularUnits{"pcs", "kg", "g", "box", "pack", "L", "ml", "set", "hrs", "m"};

}  // namespace

// The caller's unit field holds the real value; the dropdown, the chips and the custom name field
// are views that write into it and are redrawn from it by refreshUnit(). m_custom records whether
// the custom name field is in use, which the text alone cannot tell while it is empty. The owner
// calls initUnitState() and update() to fill in the starting state.
TrackingSelectorField::TrackingSelectorField(std::function<void(QString)> onMethodChanged, CustomTextField* unitField,
                                             CustomTextField* reorderField, bool isDark, QWidget* parent)
    : QWidget(parent), m_onMethodChanged(std::move(onMethodChanged)), m_unit(unitField), m_dark(isDark) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);
  col->addWidget(new ProductSectionHeader(QStringLiteral("Inventory Tracking"), LineIcon::house, isDark, this));
  col->addWidget(muted(QStringLiteral("Choose how stock levels are tracked for this item."), isDark, this));
  auto* tiles = new QHBoxLayout;
  tiles->setSpacing(8);
  for (const auto& [code, label] : methods()) {
    QPushButton* tile =
        PanelParts::outlinedButton(label, PanelParts::neutralBorder(isDark), PanelParts::strongText(isDark), this);
    tile->setMinimumHeight(52);
    tile->setProperty("method", code);
    tile->setAccessibleName(label + QStringLiteral(" tracking"));
    const QString c = code;
    // A click only reports the code. The tile is drawn as selected once the owner passes that
    // method to update().
    connect(tile, &QPushButton::clicked, this, [this, c] { m_onMethodChanged(c); });
    tiles->addWidget(tile, 1);
    m_tiles << tile;
  }
  col->addLayout(tiles);

  m_stock = new QWidget(this);
  auto* stockCol = new QVBoxLayout(m_stock);
  stockCol->setContentsMargins(0, 4, 0, 0);
  stockCol->setSpacing(8);
  auto* pair = new QHBoxLayout;
  pair->setSpacing(12);
  auto* unitCol = new QVBoxLayout;
  unitCol->setSpacing(6);
  unitCol->addWidget(PanelParts::label(QStringLiteral("Measurement Unit"), AppTextStyles::bodyMedium(isDark), m_stock));
  m_dropdown = new QComboBox(m_stock);
  m_dropdown->setAccessibleName(QStringLiteral("Measurement Unit"));
  m_dropdown->setStyleSheet(PanelParts::inputStyle(isDark));
  m_dropdown->setMinimumHeight(44);
  m_dropdown->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_dropdown->setMinimumContentsLength(14);
  for (const SampleUnit& u : units()) m_dropdown->addItem(u.label, u.value);
  unitCol->addWidget(m_dropdown);
  pair->addLayout(unitCol, 1);
  reorderField->setParent(m_stock);
  pair->addWidget(reorderField, 1, Qt::AlignBottom);
  stockCol->addLayout(pair);
  CustomTextFieldOptions custom;
  custom.label = QStringLiteral("Custom Unit Name");
  custom.hintText = QStringLiteral("e.g. sachet, crate, cup, plate, bundle");
  custom.isDark = isDark;
  custom.onChanged = [this](const QString& text) {
    // Text put there by the code itself must not be copied back into the unit field, only what the
    // user types.
    if (m_syncing) return;
    m_unit->setText(text.trimmed());
  };
  m_customField = new CustomTextField(std::move(custom), m_stock);
  stockCol->addWidget(m_customField);
  auto* chips = new ChipFlow(6);
  chips->addWidget(muted(QStringLiteral("Popular:"), isDark, m_stock));
  for (const QString& u : kPopularUnits) {
    auto* chip = new AppFilterChip(u, false, isDark, {}, m_stock);
    chip->setAccessibleName(QStringLiteral("Unit ") + u);
    chip->setProperty("value", u);
    connect(chip, &QAbstractButton::clicked, this, [this, u] {
      // Leaving custom mode and redrawing are done here directly, because the unit may already
      // have this text. For example, after choosing the custom entry and clicking the chip of the
      // same unit, nothing but m_custom has to change.
      m_custom = false;
      m_unit->setText(u);
      refreshUnit();
    });
    chips->addWidget(chip);
    m_chips << chip;
  }
  stockCol->addLayout(chips);
  stockCol->addWidget(
      muted(QStringLiteral("A low-stock alert will appear when quantity falls to or below the reorder point."), isDark,
            m_stock));
  col->addWidget(m_stock);

  // The activated signal comes from a user's choice, not from setCurrentIndex(), so the selection
  // made in refreshUnit() does not loop back into this handler.
  connect(m_dropdown, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    const QString value = m_dropdown->itemData(index).toString();
    if (value == QLatin1String("custom")) {
      // Set before the unit text changes, so that onUnitChanged() finds custom mode already on.
      // Text from an earlier custom name is brought back; with none, the unit is left empty until
      // something is typed.
      m_custom = true;
      m_unit->setText(m_customField->text().trimmed());
    } else {
      m_custom = false;
      m_unit->setText(value);
    }
    refreshUnit();
  });
  // Catches edits from any source, including text the owner puts into the field, and brings the
  // dropdown and chips in line with it.
  connect(unitField, &CustomTextField::textChanged, this, [this] { onUnitChanged(); });
}

// Called when the form has its starting text. An empty unit becomes "kg" for a weighted item and
// "pcs" otherwise; a listed unit is kept as written; another text such as "crate" turns on custom
// mode and is copied into the custom name field.
void TrackingSelectorField::initUnitState(bool isWeightedItem) {
  const QString unit = m_unit->text().trimmed();
  // Keeps the custom field's onChanged from writing back while both fields are being set. Without
  // it, emptying the custom field could also blank the unit just chosen.
  m_syncing = true;
  if (unit.isEmpty()) {
    m_unit->setText(isWeightedItem ? QStringLiteral("kg") : QStringLiteral("pcs"));
    m_custom = false;
    m_customField->setText(QString());
  } else {
    m_custom = !knownUnit(unit);
    m_customField->setText(m_custom ? unit : QString());
  }
  m_syncing = false;
  refreshUnit();
}

// Works out the mode from the text. An unlisted unit turns custom mode on, a listed one turns it
// off, and an empty text leaves the mode alone. The last case keeps the custom field in view while
// the user has deleted its text and is about to type another name.
void TrackingSelectorField::onUnitChanged() {
  const QString unit = m_unit->text().trimmed();
  if (!unit.isEmpty() && !knownUnit(unit)) {
    if (!(m_custom && m_customField->text() == unit)) {
      m_custom = true;
      // Compared after trimming so that the user's typing is not overwritten. While "paper roll"
      // is typed, the field briefly holds "paper " and the unit "paper"; rewriting it would
      // swallow the space and join the two words.
      if (m_customField->text().trimmed() != unit) {
        m_syncing = true;
        m_customField->setText(unit);
        m_syncing = false;
      }
    }
  } else if (knownUnit(unit) && m_custom) {
    m_custom = false;
  }
  refreshUnit();
}

// Draws the dropdown, the custom field and the chips from the unit text and m_custom, and changes
// neither of them. It is therefore fit to be called after any change, also twice in a row.
void TrackingSelectorField::refreshUnit() {
  const QString unit = m_unit->text().trimmed();
  const std::optional<SampleUnit> known = knownUnit(unit);
  // Uses the listed spelling, not the typed one, since findData() matches case: a typed "PCS" has
  // to look for "pcs". An empty or unlisted unit falls back to the custom entry, so the lookup
  // always has a match.
  const QString value = m_custom || !known ? QStringLiteral("custom") : known->value;
  m_dropdown->setCurrentIndex(m_dropdown->findData(value));
  PanelParts::showWhen(m_customField, m_custom);
  for (AppFilterChip* chip : m_chips)
    chip->setSelected(chip->property("value").toString().compare(unit, Qt::CaseInsensitive) == 0);
}

// Restyles the tiles from the owner's method and shows or hides the stock fields. A weighted item
// cannot be serialized, so that tile is hidden for it.
void TrackingSelectorField::update(const QString& selectedMethod, bool isWeightedItem, bool showStockFields) {
  for (QPushButton* tile : m_tiles) {
    const QString code = tile->property("method").toString();
    PanelParts::showWhen(tile, !(isWeightedItem && code == QLatin1String("SERIALIZED")));
    // isVisibleTo() asks whether the tile would show if this section were shown, so it also works
    // before the form is on screen. A hidden "SERIALIZED" tile is not marked as selected even when
    // it is still the owner's method.
    const bool on = code == selectedMethod && tile->isVisibleTo(this);
    tile->setProperty("selected", on);
    const QColor border = on ? Tokens::light().brand : PanelParts::neutralBorder(m_dark);
    QColor tint = Tokens::light().brand;
    tint.setAlphaF(on ? 0.1 : 0.0);
    // The first arg() fills %1, the call with three strings fills %2 to %4, and the last one fills
    // %5. The fill is written as HexArgb because the plain name() drops the alpha and would paint
    // a solid accent.
    tile->setStyleSheet(QStringLiteral("QPushButton { border: %1px solid %2; border-radius: 10px; color: %3; "
                                       "background: %4; font-weight: %5; }")
                            .arg(on ? 2 : 1)
                            .arg(border.name(), (on ? Tokens::light().brand : PanelParts::strongText(m_dark)).name(),
                                 tint.name(QColor::HexArgb))
                            .arg(on ? 700 : 400));
  }
  PanelParts::showWhen(m_stock, showStockFields);
}

// Gives null for an unknown code and also for a tile that update() has hidden, so callers have to
// check the result.
QPushButton* TrackingSelectorField::tile(const QString& method) const {
  for (QPushButton* t : m_tiles) {
    if (t->property("method").toString() == method && !t->isHidden()) return t;
  }
  return nullptr;
}

// Decides whether a text counts as a warranty. Empty text and "No Warranty" in any case do not;
// other text does, without being checked for a valid duration, so "abc" counts.
bool WarrantySection::isSet(const QString& text) {
  const QString t = text.trimmed();
  return !t.isEmpty() && t.toLower() != QLatin1String("no warranty");
}

// The first template must stay a text that isSet() rejects, or picking it would light the section
// up as if a warranty were set.
QStringList WarrantySection::templates() {
  return {QStringLiteral("No Warranty"), QStringLiteral("30 Days"), QStringLiteral("90 Days"),
          QStringLiteral("180 Days"),    QStringLiteral("1 Year"),  QStringLiteral("2 Years")};
}

namespace {

// A down chevron that turns half a turn, in 200 ms, while its section is open.
class TurningChevron : public QWidget {
 public:
  TurningChevron(const QColor& color, QWidget* parent) : QWidget(parent), m_color(color) {
    setFixedSize(22, 22);
    // Clicks pass through to the header button underneath, so pressing the chevron toggles the
    // section too.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn = new QVariantAnimation(this);
    m_turn->setDuration(200);
    m_turn->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      m_angle = v.toDouble();
      update();
    });
  }
  // Angles are in degrees. A running turn is stopped first, or its next step would overwrite an
  // angle set without animation.
  void turnTo(double angle, bool animated) {
    m_turn->stop();
    if (!animated) {
      m_angle = angle;
      update();
      return;
    }
    // Starts from the angle drawn at this moment. If the section is closed when the chevron has
    // reached 120, it turns back from 120 to 0 without jumping to 180 first.
    m_turn->setStartValue(m_angle);
    m_turn->setEndValue(angle);
    m_turn->start();
  }
  [[nodiscard]] double angle() const { return m_angle; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the centre before the rotation, and the icon's rectangle is centred on
    // it, so the chevron spins in place instead of swinging round a corner.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(m_angle);
    LineIcons::paint(p, LineIcon::chevronDown, QRectF(-8, -8, 16, 16), m_color);
  }

 private:
  QColor m_color;
  QVariantAnimation* m_turn;
  double m_angle = 0;
};

// The warranty header: a button the size of its row (icon, title with its pill,
// the summary line, "Clear" and the chevron).
class WarrantyHeader : public QPushButton {
 public:
  explicit WarrantyHeader(QWidget* parent) : QPushButton(parent) {
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; text-align: left; }"));
    // As tall as its row needs at the width it gets (the pill may wrap).
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  // The three size methods below answer for the layout, because QPushButton would measure its own
  // text and icon. Both are unset here, and the button would be too small for the row laid out
  // inside it.
  [[nodiscard]] bool hasHeightForWidth() const override { return layout() != nullptr; }
  [[nodiscard]] int heightForWidth(int width) const override {
    return layout() ? layout()->totalHeightForWidth(width) : QPushButton::heightForWidth(width);
  }
  [[nodiscard]] QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QPushButton::sizeHint(); }
  [[nodiscard]] QSize minimumSizeHint() const override {
    return layout() ? layout()->minimumSize() : QPushButton::minimumSizeHint();
  }
};

// The warranty's shield, in the accent while a warranty is set.
class ShieldMark : public QWidget {
 public:
  ShieldMark(const QColor& color, QWidget* parent) : QWidget(parent), m_color(color) {
    setFixedSize(20, 20);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void setColor(const QColor& color) {
    m_color = color;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is drawn on a 24 by 24 grid and scaled to the widget. At 20 pixels one unit is
    // about 0.83, so the top point (12, 3) lands at (10, 2.5) and the line is 1.5 pixels thick.
    const double u = width() / 24.0;
    QPainterPath path;
    path.moveTo(12 * u, 3 * u);
    path.lineTo(19.5 * u, 6 * u);
    path.lineTo(19.5 * u, 11 * u);
    path.cubicTo(19.5 * u, 16 * u, 16 * u, 19.5 * u, 12 * u, 21 * u);
    path.cubicTo(8 * u, 19.5 * u, 4.5 * u, 16 * u, 4.5 * u, 11 * u);
    path.lineTo(4.5 * u, 6 * u);
    path.closeSubpath();
    p.setPen(QPen(m_color, 1.8 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
  }

 private:
  QColor m_color;
};

// Labels lying on the header let the mouse through, so a click on the text reaches the button. The
// label is returned so the call can wrap its creation.
QLabel* passThrough(QLabel* label) {
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

}  // namespace

// The caller's text field holds the warranty and the rest is drawn from it by refresh(). The
// header toggles the body through setExpanded(), while the chips and "Clear" write into the field.
// Construction ends by opening the section without animation if the field already has a warranty,
// so no callback is needed for the start state.
WarrantySection::WarrantySection(CustomTextField* warrantyField, std::function<void()> onChanged, bool isDark,
                                 QWidget* parent)
    : QWidget(parent), m_field(warrantyField), m_onChanged(std::move(onChanged)), m_dark(isDark) {
  setObjectName(QStringLiteral("warrantySection"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 8, 0, 0);
  m_card = new QFrame(this);
  m_card->setObjectName(QStringLiteral("warrantyCard"));
  auto* inner = new QVBoxLayout(m_card);
  inner->setContentsMargins(14, 10, 14, 12);
  inner->setSpacing(6);

  m_header = new WarrantyHeader(m_card);
  m_header->setAccessibleName(QStringLiteral("Warranty Duration (Optional)"));
  auto* headRow = new QHBoxLayout(m_header);
  headRow->setContentsMargins(0, 2, 0, 2);
  headRow->setSpacing(10);
  m_shield = new ShieldMark(PanelParts::mutedText(isDark), m_header);
  headRow->addWidget(m_shield, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  // The pill goes under the title when the row has no room for both.
  auto* titleRow = new ChipFlow(8);
  titleRow->addWidget(passThrough(PanelParts::label(QStringLiteral("Warranty Duration (Optional)"),
                                                    AppTextStyles::bodyMedium(isDark).withWeight(600), m_header)));
  Pill::Look pillLook;
  pillLook.radius = 9;
  pillLook.fontPixelSize = 12;
  pillLook.fontWeight = 700;
  m_pill = new Pill(QString(), Tokens::light().brand, pillLook, m_header);
  m_pill->setObjectName(QStringLiteral("warrantyPill"));
  m_pill->setAttribute(Qt::WA_TransparentForMouseEvents);
  titleRow->addWidget(m_pill);
  texts->addLayout(titleRow);
  auto* summaryRow = new QHBoxLayout;
  summaryRow->setSpacing(0);
  m_summary = passThrough(muted(QString(), isDark, m_header));
  m_summary->setWordWrap(false);
  m_summaryValue = passThrough(PanelParts::label(
      QString(), AppTextStyles::bodySmall(isDark).withWeight(600).withColor(Tokens::light().brand), m_header));
  summaryRow->addWidget(m_summary);
  summaryRow->addWidget(m_summaryValue, 1);
  texts->addLayout(summaryRow);
  headRow->addLayout(texts, 1);
  // "Clear" is a real button inside the header button and takes its own clicks, so it does not
  // also open or close the section.
  m_clear = PanelParts::textButton(QStringLiteral("Clear"), TextColors::error(isDark), m_header);
  m_clear->setAccessibleName(QStringLiteral("Clear warranty"));
  headRow->addWidget(m_clear, 0, Qt::AlignVCenter);
  auto* chevron = new TurningChevron(PanelParts::mutedText(isDark), m_header);
  m_chevron = chevron;
  headRow->addWidget(chevron, 0, Qt::AlignVCenter);
  inner->addWidget(m_header);

  m_body = new QWidget(m_card);
  auto* bodyCol = new QVBoxLayout(m_body);
  bodyCol->setContentsMargins(0, 6, 0, 0);
  warrantyField->setParent(m_body);
  bodyCol->addWidget(warrantyField);
  bodyCol->addWidget(muted(QStringLiteral("Warranty Templates:"), isDark, m_body));
  auto* chips = new ChipFlow(6);
  for (const QString& t : templates()) {
    auto* chip = new AppFilterChip(t, false, isDark, {}, m_body);
    chip->setProperty("value", t);
    connect(chip, &QAbstractButton::clicked, this, [this, t] {
      m_field->setText(t);
      m_onChanged();
      refresh();
    });
    chips->addWidget(chip);
    m_chips << chip;
  }
  bodyCol->addLayout(chips);
  inner->addWidget(m_body);
  col->addWidget(m_card);

  // The body fades in and out in 200 ms.
  // The effect is on only while fading: an open body paints as it is.
  m_fade = new QGraphicsOpacityEffect(m_body);
  m_fade->setOpacity(1.0);
  // An enabled effect has the body rendered through an offscreen pixmap. It is switched off at
  // rest and turned on by setExpanded() for the fade.
  m_fade->setEnabled(false);
  m_body->setGraphicsEffect(m_fade);
  m_fading = new QPropertyAnimation(m_fade, "opacity", this);
  m_fading->setDuration(200);
  // Reads m_expanded when the fade ends, to tell opening from closing. The body is hidden only
  // here, after a closing fade, since hiding it earlier would cut the fade short. A fade stopped
  // halfway does not send finished.
  connect(m_fading, &QPropertyAnimation::finished, this, [this] {
    if (m_expanded) {
      m_fade->setEnabled(false);
    } else {
      PanelParts::showWhen(m_body, false);
    }
  });

  connect(m_header, &QPushButton::clicked, this, [this] { setExpanded(!m_expanded); });
  connect(m_clear, &QPushButton::clicked, this, [this] {
    m_field->setText(QString());
    m_onChanged();
    refresh();
  });
  connect(warrantyField, &CustomTextField::textChanged, this, [this] {
    m_onChanged();
    refresh();
  });
  // The start state is set directly instead of through setExpanded(), which would play the
  // animation and returns early when the state is unchanged.
  m_expanded = isSet(warrantyField->text());
  PanelParts::showWhen(m_body, m_expanded);
  static_cast<TurningChevron*>(m_chevron)->turnTo(m_expanded ? 180 : 0, false);
  refresh();
}

AppFilterChip* WarrantySection::templateChip(const QString& text) const {
  for (AppFilterChip* chip : m_chips) {
    if (chip->property("value").toString() == text) return chip;
  }
  return nullptr;
}

double WarrantySection::chevronAngle() const { return static_cast<TurningChevron*>(m_chevron)->angle(); }

// Reports what is seen, not the raw effect value: 0 for a hidden body, the effect's opacity during
// a fade, and 1 for an open body at rest, when the effect is off.
double WarrantySection::bodyOpacity() const {
  if (!m_body->isVisibleTo(this)) return 0.0;
  return m_fade->isEnabled() ? m_fade->opacity() : 1.0;
}

// Opens or closes with a fade and a turning chevron. m_expanded changes first because the finished
// handler and refresh() both read it. A call during a fade reverses it from where it stands.
void WarrantySection::setExpanded(bool expanded) {
  if (expanded == m_expanded) return;
  m_expanded = expanded;
  static_cast<TurningChevron*>(m_chevron)->turnTo(expanded ? 180 : 0, true);
  m_fading->stop();
  // A body still in view continues from its current opacity, and a hidden one starts at 0. Closing
  // at an opacity of 0.4 therefore fades from 0.4 to 0.
  m_fading->setStartValue(m_body->isVisibleTo(this) ? m_fade->opacity() : 0.0);
  m_fading->setEndValue(expanded ? 1.0 : 0.0);
  // The opacity is set and the effect enabled before the body is shown. Otherwise the body could
  // be painted once at full strength before the fade begins.
  m_fade->setOpacity(m_fading->startValue().toDouble());
  m_fade->setEnabled(true);
  if (expanded) PanelParts::showWhen(m_body, true);
  m_fading->start();
  refresh();
}

// For text put in by the form rather than typed here. The caller passes the text from before the
// change, so unchanged text does not reopen a section the user has closed. This method never
// closes the section.
void WarrantySection::textReplaced(const QString& previousText) {
  // A new text that is a warranty opens the section; an open one stays open.
  if (m_field->text() != previousText && isSet(m_field->text()) && !m_expanded) {
    m_expanded = true;
    // Opens at once without a fade. The running fade is stopped first, and the opacity goes back
    // to 1 so that the next closing fade starts from a fully visible body.
    m_fading->stop();
    m_fade->setOpacity(1.0);
    m_fade->setEnabled(false);
    PanelParts::showWhen(m_body, true);
    static_cast<TurningChevron*>(m_chevron)->turnTo(180, false);
  }
  refresh();
}

// Redraws the header, chips and card from the field's text and m_expanded, without changing
// either. It must run after a change to one of them, as the handlers here do.
void WarrantySection::refresh() {
  const QString text = m_field->text().trimmed();
  const bool set = isSet(text);
  m_pill->setText(text);
  PanelParts::showWhen(m_pill, set);
  m_summary->setText(set ? QStringLiteral("Warranty: ") : QStringLiteral("Configure warranty duration (Optional)"));
  m_summaryValue->setText(set ? text : QString());
  PanelParts::showWhen(m_summaryValue, set);
  // Depends on the text and not on isSet(): with "No Warranty" in the field the pill is hidden,
  // yet an open section still offers "Clear" to empty it.
  PanelParts::showWhen(m_clear, m_expanded && !text.isEmpty());
  static_cast<ShieldMark*>(m_shield)->setColor(set ? Tokens::light().brand : PanelParts::mutedText(m_dark));
  // The comparison ignores case, so a typed "2 years" marks the "2 Years" chip. "No Warranty"
  // marks its chip as well, although it does not count as a warranty.
  for (AppFilterChip* chip : m_chips)
    chip->setSelected(chip->property("value").toString().compare(text, Qt::CaseInsensitive) == 0);
  // The card: the accent and a thicker border with a warranty; drawn muted while
  // closed without one.
  const QString border = set ? QStringLiteral("2px solid %1").arg(Tokens::light().brand.name())
                             : QStringLiteral("1px solid %1").arg(PanelParts::neutralBorder(m_dark).name());
  // Only a closed section without a warranty gets the field fill; opening it or setting a warranty
  // makes the card transparent.
  const QString fill = !set && !m_expanded ? PanelParts::fieldFill(m_dark).name() : QStringLiteral("transparent");
  m_card->setStyleSheet(
      QStringLiteral("QFrame#warrantyCard { border: %1; border-radius: 12px; background: %2; }").arg(border, fill));
}

// The factor is the number of storage units in one purchase unit, so a box with factor 12 holds 12
// pcs. The "custom" entry has no units and a factor of 0; it is a marker that must not be reported
// as a conversion.
const QList<IngredientPreset>& IngredientConversionSection::presets() {
  static const QList<IngredientPreset> list{
      {"kg_to_g", "Kilograms to Grams (1 kg = 1000g)", "kg", "g", 1000},
      {"l_to_ml", "Liters to Milliliters (1 L = 1000ml)", "L", "ml", 1000},
      {"box_to_pcs", "Box to Pieces (1 box = 12 pcs)", "box", "pcs", 12},
      {"pack_to_pcs", "Pack to Pieces (1 pack = 10 pcs)", "pack", "pcs", 10},
      {"pack_to_6_pcs", "Pack of 6 Pieces (1 pack = 6 pcs)", "pack", "pcs", 6},
      {"pack_to_12_pcs", "Pack of 12 Pieces (1 pack = 12 pcs)", "pack", "pcs", 12},
      {"pack_to_24_pcs", "Pack of 24 Pieces (1 pack = 24 pcs)", "pack", "pcs", 24},
      {"pack_to_50_pcs", "Pack of 50 Pieces (1 pack = 50 pcs)", "pack", "pcs", 50},
      {"custom", "Custom Conversion Ratio", QString(), QString(), 0},
  };
  return list;
}

// "custom" is a key as well, so a unit field holding it counts as a stored preset choice.
bool IngredientConversionSection::isPresetKey(const QString& text) {
  for (const IngredientPreset& p : presets()) {
    if (p.key == text) return true;
  }
  return false;
}

// A preset key in the unit field wins over the units. Otherwise the units are compared: pack, pcs
// and 24 give "pack_to_24_pcs", while pack, pcs and 20 match nothing and give "custom". The key
// takes priority so that picking "custom" sticks even when the units still equal a preset.
QString IngredientConversionSection::shownPreset(const QString& unitText, const Units& units) {
  if (isPresetKey(unitText)) return unitText;
  for (const IngredientPreset& p : presets()) {
    if (p.key != QLatin1String("custom") && p.purchase == units.purchase && p.storage == units.storage &&
        p.factor == units.factor)
      return p.key;
  }
  return QStringLiteral("custom");
}

namespace {

QComboBox* combo(const QString& name, bool isDark, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setAccessibleName(name);
  box->setStyleSheet(PanelParts::inputStyle(isDark));
  box->setMinimumHeight(44);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(10);
  return box;
}

// Selects the entry of the value, adding it when the closed list lacks it (a
// saved value stays as it was unless another is picked).
void select(QComboBox* box, const QVariant& value, const QString& text) {
  // A factor of 20 is not in the list, so findData() gives -1; the entry "20" is added at the end
  // and selected. Without it the combo could not show the saved value. The added entry stays in
  // the list afterwards.
  int at = box->findData(value);
  if (at < 0) {
    box->addItem(text, value);
    at = box->count() - 1;
  }
  box->setCurrentIndex(at);
}

}  // namespace

// The preset's key is stored in the caller's unit field, while the three values behind it go out
// through onUnitsChanged. Changing a single combo sends a copy of m_units with that one value
// replaced; m_units itself follows when the owner calls update().
IngredientConversionSection::IngredientConversionSection(CustomTextField* unitField,
                                                         std::function<void(const Units&)> onUnitsChanged, bool isDark,
                                                         QWidget* parent)
    : QWidget(parent), m_unit(unitField), m_onChanged(std::move(onUnitsChanged)) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);
  col->addWidget(new ProductSectionHeader(QStringLiteral("Ingredient Unit Conversion"), LineIcon::gear, isDark, this));
  col->addWidget(
      muted(QStringLiteral("Select the conversion preset to translate bulk purchases into recipe components."), isDark,
            this));
  m_preset = combo(QStringLiteral("Conversion preset"), isDark, this);
  for (const IngredientPreset& p : presets()) m_preset->addItem(p.label, p.key);
  col->addWidget(m_preset);
  auto* pair = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(PanelParts::label(QStringLiteral("Purchase Unit Name"), AppTextStyles::bodyMedium(isDark), this));
  m_purchase = combo(QStringLiteral("Purchase Unit Name"), isDark, this);
  for (const auto& [label, value] : QList<std::pair<QString, QString>>{
           {"Kilogram (kg)", "kg"}, {"Liter (L)", "L"}, {"Box", "box"}, {"Pack", "pack"}, {"Pieces (pcs)", "pcs"}})
    m_purchase->addItem(label, value);
  left->addWidget(m_purchase);
  auto* right = new QVBoxLayout;
  right->addWidget(PanelParts::label(QStringLiteral("Recipe Storage Unit"), AppTextStyles::bodyMedium(isDark), this));
  m_storage = combo(QStringLiteral("Recipe Storage Unit"), isDark, this);
  for (const auto& [label, value] :
       QList<std::pair<QString, QString>>{{"Grams (g)", "g"}, {"Milliliters (ml)", "ml"}, {"Pieces (pcs)", "pcs"}})
    m_storage->addItem(label, value);
  right->addWidget(m_storage);
  pair->addLayout(left, 1);
  pair->addLayout(right, 1);
  col->addLayout(pair);
  col->addWidget(
      PanelParts::label(QStringLiteral("Conversion Multiplier Ratio"), AppTextStyles::bodyMedium(isDark), this));
  m_factor = combo(QStringLiteral("Conversion Multiplier Ratio"), isDark, this);
  for (const auto& [label, value] : QList<std::pair<QString, double>>{{"1000 (standard kg/L metric)", 1000},
                                                                      {"50 (bulk pack)", 50},
                                                                      {"24 (standard case)", 24},
                                                                      {"12 (dozen/box)", 12},
                                                                      {"10 (standard pack)", 10},
                                                                      {"6 (small pack)", 6},
                                                                      {"1 (no conversion)", 1}})
    m_factor->addItem(label, value);
  col->addWidget(m_factor);

  connect(m_preset, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    const QString key = m_preset->itemData(index).toString();
    m_unit->setText(key);
    for (const IngredientPreset& p : presets()) {
      // For "custom" nothing is reported: the units stay as they are, and the user goes on to
      // change them one by one.
      if (p.key == key && key != QLatin1String("custom")) m_onChanged(Units{p.purchase, p.storage, p.factor});
    }
    // Redraws from m_units, which the owner may have renewed by calling update() from within the
    // callback. It also runs for "custom", where no callback has taken place.
    update(m_units);
  });
  connect(m_purchase, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    Units u = m_units;
    u.purchase = m_purchase->itemData(index).toString();
    // select() can add an empty entry for an empty saved value. Picking that entry reports "kg"
    // here, just as the storage combo falls back to "g".
    if (u.purchase.isEmpty()) u.purchase = QStringLiteral("kg");
    m_onChanged(u);
  });
  connect(m_storage, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    Units u = m_units;
    u.storage = m_storage->itemData(index).toString();
    if (u.storage.isEmpty()) u.storage = QStringLiteral("g");
    m_onChanged(u);
  });
  connect(m_factor, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    Units u = m_units;
    u.factor = m_factor->itemData(index).toDouble();
    // An added entry may hold 0 or less. A ratio of 1, meaning no conversion, is reported instead,
    // so this handler does not send a factor that is zero or negative.
    if (u.factor <= 0) u.factor = 1;
    m_onChanged(u);
  });
}

// Stores the units and selects them in the combos. Setting an index from code does not send
// activated, so the owner can call this from inside onUnitsChanged without starting a loop.
void IngredientConversionSection::update(const Units& units) {
  m_units = units;
  const QString key = shownPreset(m_unit->text().trimmed(), units);
  m_preset->setCurrentIndex(m_preset->findData(key));
  select(m_purchase, units.purchase, units.purchase);
  select(m_storage, units.storage, units.storage);
  select(m_factor, units.factor, QString::number(units.factor));
}

// Shows the recipe's lines and lets the user add or remove them. Adding takes two steps, the
// ingredient sheet and then the dialog from configure(). Both adding and removing send a complete
// new list through onChanged; the rows change when the owner passes that list to update().
RecipeBomSection::RecipeBomSection(std::function<void(const QList<RecipeIngredient>&)> onChanged, bool isDark,
                                   QWidget* parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)), m_dark(isDark) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);
  col->addWidget(
      new ProductSectionHeader(QStringLiteral("Recipe Ingredients (BOM)"), LineIcon::listBullet, isDark, this));
  QFrame* box = card(isDark, this);
  auto* inner = new QVBoxLayout(box);
  inner->setContentsMargins(14, 10, 14, 12);
  m_rows = new QVBoxLayout;
  m_rows->setSpacing(6);
  inner->addLayout(m_rows);
  m_empty = muted(QStringLiteral("No ingredients linked to this recipe yet."), isDark, box);
  inner->addWidget(m_empty);
  m_add =
      PanelParts::outlinedButton(QStringLiteral("Add Component"), Tokens::light().brand, Tokens::light().brand, box);
  m_add->setIcon(LineIcons::icon(LineIcon::plus, Tokens::light().brand, 16));
  m_add->setMinimumHeight(40);
  inner->addWidget(m_add);
  col->addWidget(box);
  connect(m_add, &QPushButton::clicked, this, [this] {
    // A list that has not been loaded and one that is empty are treated alike: there is nothing to
    // pick, so a warning appears instead of an empty sheet.
    if (!m_items || m_items->isEmpty()) {
      AppToast::showWarning(QStringLiteral("Please create ingredients first before configuring a recipe."));
      return;
    }
    auto* sheet = new SurfacePanel(PanelParts::surface(m_dark), 24, true);
    auto* sheetCol = new QVBoxLayout(sheet);
    sheetCol->setContentsMargins(20, 12, 20, 20);
    sheetCol->addWidget(new DragHandle(m_dark, sheet), 0, Qt::AlignHCenter);
    sheetCol->addWidget(PanelParts::label(QStringLiteral("Select Ingredient"), AppTextStyles::h3(m_dark), sheet));
    QList<QWidget*> chain;
    for (int i = 0; i < m_items->size(); ++i) {
      QPushButton* b = PanelParts::textButton(m_items->at(i).name + QStringLiteral("  \u203A"),
                                              PanelParts::strongText(m_dark), sheet);
      b->setAccessibleName(m_items->at(i).name);
      b->setStyleSheet(b->styleSheet() + QStringLiteral("QPushButton { text-align: left; }"));
      // The row's index is the sheet's result. It refers to m_items as it was when the sheet was
      // built.
      connect(b, &QPushButton::clicked, sheet, [sheet, i] { OverlayHost::pop(sheet, i); });
      sheetCol->addWidget(b);
      chain << b;
    }
    PanelParts::setTabChain(chain);
    OverlayOptions options;
    options.title = QStringLiteral("Select Ingredient");
    runDetached(
        [](QPointer<RecipeBomSection> self, QWidget* content, OverlayOptions o) -> QCoro::Task<> {
          const std::optional<int> picked = co_await OverlayHost::showBottomSheet<int>(self, content, o);
          // The section may be gone or m_items replaced by a shorter list while the sheet was
          // open, so the section, the result and the bounds are checked again before the index is
          // used.
          if (!self || !picked || !self->m_items || *picked >= self->m_items->size()) co_return;
          self->configure(self->m_items->at(*picked));
        }(QPointer<RecipeBomSection>(this), sheet, options),
        "RecipeBomSection.pick");
  });
}

// Whole numbers get a trailing ".0": 2 becomes "2.0" and 0.5 stays "0.5". Fifteen significant
// digits hide binary rounding, so 0.1 + 0.2 reads "0.3". Text in exponent form, such as "1e+20",
// is left alone because a suffix would break it.
QString RecipeBomSection::number(double value) {
  QString text = QString::number(value, 'g', 15);
  if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
  return text;
}

// 150 g with 5 percent wastage reads "Quantity: 150.0 g | Wastage: 5.0%".
QString RecipeBomSection::lineText(const RecipeIngredient& line) {
  return QStringLiteral("Quantity: ") + number(line.quantity) + QLatin1Char(' ') + line.unit +
         QStringLiteral(" | Wastage: ") + number(line.wastagePercent) + QLatin1Char('%');
}

// Finds the detail labels by the object name that update() gives them, so the two strings have to
// stay the same.
QStringList RecipeBomSection::rowTexts() const {
  QStringList out;
  for (QLabel* l : findChildren<QLabel*>(QStringLiteral("recipeLine"))) out << l->text();
  return out;
}

// Throws the old rows away and builds new ones from the lines. Items without a value mean that the
// ingredient list is not loaded yet; the owner calls again once it is, and the names then appear.
void RecipeBomSection::update(const QList<RecipeIngredient>& lines, const std::optional<QList<ProductModel>>& items) {
  m_lines = lines;
  m_items = items;
  while (QLayoutItem* item = m_rows->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // The row is hidden at once but deleted later, because the click on its own remove button
      // may be what led here. Deleting the button while its signal is still being handled would
      // crash.
      w->hide();
      w->deleteLater();
    }
    // takeAt() gives up ownership of the layout item, so it has to be deleted here; the widget is
    // not part of it and is handled separately above.
    delete item;
  }
  for (int i = 0; i < lines.size(); ++i) {
    const RecipeIngredient& line = lines.at(i);
    // The text stays both while the items are not loaded and when no item has the line's id.
    QString name = QStringLiteral("Loading Ingredient...");
    if (items) {
      for (const ProductModel& p : *items) {
        if (p.id == line.ingredientId) name = p.name;
      }
    }
    auto* row = new QWidget(this);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(PanelParts::label(name, AppTextStyles::bodyMedium(m_dark).withWeight(700), row));
    QLabel* detail = muted(lineText(line), m_dark, row);
    detail->setObjectName(QStringLiteral("recipeLine"));
    texts->addWidget(detail);
    rowLayout->addLayout(texts, 1);
    QPushButton* remove = PanelParts::iconButton(LineIcon::trash, QStringLiteral("Remove ") + name,
                                                 TextColors::error(m_dark), 36, 18, row);
    connect(remove, &QPushButton::clicked, this, [this, i] {
      // Works on a copy and leaves m_lines as it is until the owner answers. The index matches
      // because the rows are rebuilt whenever m_lines changes, and the check below covers an index
      // past the end.
      QList<RecipeIngredient> next = m_lines;
      if (i < next.size()) next.removeAt(i);
      m_onChanged(next);
    });
    rowLayout->addWidget(remove);
    m_rows->addWidget(row);
  }
  PanelParts::showWhen(m_empty, lines.isEmpty());
}

// Asks for quantity and wastage and appends one line to the recipe. An ingredient that is already
// in the recipe gets a second line; the two are not merged.
void RecipeBomSection::configure(const ProductModel& ingredient) {
  auto* dialog = new SurfacePanel(PanelParts::surface(m_dark), 20, false);
  auto* col = new QVBoxLayout(dialog);
  col->setContentsMargins(24, 20, 24, 20);
  col->setSpacing(12);
  col->addWidget(PanelParts::label(QStringLiteral("Configure Ingredient: ") + ingredient.name,
                                   AppTextStyles::h3(m_dark), dialog, Qt::AlignLeft, true));
  CustomTextFieldOptions quantity;
  quantity.label = QStringLiteral("Quantity (in ") + ingredient.measurementUnit + QLatin1Char(')');
  quantity.hintText = QStringLiteral("e.g. 150");
  quantity.keyboardType = KeyboardKind::decimal;
  quantity.isDark = m_dark;
  auto* quantityField = new CustomTextField(std::move(quantity), dialog);
  col->addWidget(quantityField);
  CustomTextFieldOptions wastage;
  wastage.label = QStringLiteral("Wastage Percent (%)");
  wastage.hintText = QStringLiteral("0");
  wastage.initialText = QStringLiteral("0");
  wastage.keyboardType = KeyboardKind::number;
  wastage.isDark = m_dark;
  auto* wastageField = new CustomTextField(std::move(wastage), dialog);
  col->addWidget(wastageField);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  QPushButton* cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::strongText(m_dark), dialog);
  QPushButton* add = PanelParts::filledButton(QStringLiteral("Add"), Tokens::light().brand, dialog);
  buttons->addWidget(cancel);
  buttons->addWidget(add);
  col->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, dialog, [dialog] { OverlayHost::dismiss(dialog); });
  // Copied because the ingredient is a reference into the owner's list or ours and may be gone by
  // the time "Add" is clicked.
  const QString id = ingredient.id;
  const QString unit = ingredient.measurementUnit;
  connect(add, &QPushButton::clicked, dialog, [this, dialog, quantityField, wastageField, id, unit] {
    // Text that is empty or not a number gives 0 and is refused together with zero and negative
    // amounts. The dialog then stays open with what was typed.
    const double qty = ProductFormRules::decimal(quantityField->text()).value_or(0.0);
    if (qty <= 0) {
      AppToast::showWarning(QStringLiteral("Please enter a valid quantity."));
      return;
    }
    RecipeIngredient line;
    line.ingredientId = id;
    line.quantity = qty;
    line.unit = unit;
    // Wastage is optional, so text that cannot be read counts as 0 percent instead of blocking the
    // line.
    line.wastagePercent = ProductFormRules::decimal(wastageField->text()).value_or(0.0);
    // Taken from m_lines at the moment of the click, not when the dialog opened, so an update() in
    // between is not lost.
    QList<RecipeIngredient> next = m_lines;
    next.append(line);
    OverlayHost::dismiss(dialog);
    m_onChanged(next);
  });
  PanelParts::setTabChain({quantityField->input(), wastageField->input(), cancel, add});
  OverlayOptions options;
  options.title = QStringLiteral("Configure Ingredient: ") + ingredient.name;
  // The dialog's result is dropped because the "Add" handler has already reported the new list.
  // The coroutine only keeps the dialog's wait going.
  runDetached(
      [](QPointer<RecipeBomSection> self, QWidget* content, OverlayOptions o) -> QCoro::Task<> {
        (void)co_await OverlayHost::showDialog<bool>(self, content, o);
      }(QPointer<RecipeBomSection>(this), dialog, options),
      "RecipeBomSection.configure");
}
