/*
 * Shows the form that composes one document line and hands it to the host through the added or
 * updated callback. The form is filled from a picked or scanned product, from a line being edited,
 * or by typing; the matched product, the chosen batch and the selling option are kept beside the
 * fields. After a fill, the batch dropdowns, the charge section and the price strip are refreshed
 * from that state, in that the product must be set first. addItem() checks the input, merges it
 * with the product and the edited line, reports the result and clears the form. The pickers, the
 * barcode lookup and the catalogue save run as detached coroutines that check whether the card
 * still exists after each wait.
 */
#include "features/document_kit/presentation/widgets/add_item_card.h"

#include "features/products/domain/repositories/product_repository.h"
#include "features/products/presentation/providers/category_provider.h"
#include "features/products/presentation/providers/product_lookup_providers.h"
#include "features/products/presentation/providers/product_provider.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "pickers/select_product_bottom_sheet.h"
#include "session/providers/feature_gates.h"
#include "shared/utils/document_form_text.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The same key is read by chargeModuleOn() and watched by the card's constructor, so the charge
// section follows the module while the form is open.
const QString kAddItemCardChargeModule = QStringLiteral("module_service_charge");

// Fixed notation with a decimal point whatever the system locale: 12.5 gives "12.50".
QString twoDecimals(double v) { return QString::number(v, 'f', 2); }

// Gives the text of a loosely typed option value, so a code sent as the number 10 and one sent as
// "10" both read "10". Null, missing, array and object values give an empty text.
QString jsonText(const QJsonValue& v) {
  if (v.isString()) return v.toString();
  if (v.isDouble()) return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
  if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  return QString();
}

// An option is inactive just when the key holds the boolean false. A missing key reads as
// undefined, which differs from false, so such an option counts as active.
bool optionActive(const QJsonObject& o) { return o.value(QStringLiteral("isActive")) != QJsonValue(false); }

// The dialog's result: the type of the pressed tile, "product" or "service", and the chosen
// category, whose empty id stands for "None".
struct CatalogChoice {
  QString type;
  QString categoryId;
};

// "Save to Catalog": the kind of item and an optional category.
class SaveToCatalogDialog : public SurfacePanel {
 public:
  SaveToCatalogDialog(ProviderContainer& container, const QString& name, bool dark)
      : SurfacePanel(PanelParts::surface(dark), 18, false), m_container(container), m_dark(dark) {
    setObjectName(QStringLiteral("saveToCatalogDialog"));
    setMaximumWidth(420);
    m_col = new QVBoxLayout(this);
    m_col->setContentsMargins(22, 20, 22, 16);
    m_col->setSpacing(12);
    auto* title = new QHBoxLayout;
    title->addWidget(new IconView(LineIcon::star, Tokens::light().brand, 20, this));
    title->addWidget(PanelParts::label(QStringLiteral("Save to Catalog"), AppTextStyles::h3(dark), this), 1);
    m_col->addLayout(title);
    m_col->addWidget(PanelParts::label(QStringLiteral("Choose the type for \"") + name + QStringLiteral("\":"),
                                       AppTextStyles::bodyMedium(dark, true), this, Qt::AlignLeft, true));
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(10);
    // A tile is both the choice and the confirmation: pressing it closes the dialog with its type.
    // The category is read at the click, not when the tile is built, so one chosen beforehand is
    // included.
    const auto tile = [this](const QString& text, LineIcon icon, const QColor& color, const QString& type) {
      auto* b = new QPushButton(text, this);
      b->setIcon(LineIcons::icon(icon, color, 22));
      b->setMinimumHeight(64);
      b->setCursor(Qt::PointingHandCursor);
      QColor tint = color;
      tint.setAlphaF(0.10);
      b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %2;"
                                      " border-radius: 12px; font-weight: 700; }"
                                      "QPushButton:focus { border-width: 2px; }")
                           .arg(tint.name(QColor::HexArgb), color.name()));
      connect(b, &QPushButton::clicked, this, [this, type] {
        OverlayHost::pop(this, CatalogChoice{type, m_categoryId});
      });
      return b;
    };
    m_product =
        tile(QStringLiteral("Physical Product"), LineIcon::cube, Tokens::light().success, QStringLiteral("product"));
    m_service = tile(QStringLiteral("Billable Service"), LineIcon::star, ThemeColors::Palette::kViolet500,
                     QStringLiteral("service"));
    tiles->addWidget(m_product, 1);
    tiles->addWidget(m_service, 1);
    m_col->addLayout(tiles);
    m_categoryHolder = new QVBoxLayout;
    m_col->addLayout(m_categoryHolder);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(dark), this);
    connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
    buttons->addWidget(cancel);
    m_col->addLayout(buttons);
    // The category fetch is started just before the dialog opens and is not awaited, so the list
    // may change while the dialog shows. The direct call below fills the dropdown with what is
    // held already.
    m_categories = container.listen(categoryProvider, [this] { rebuildCategories(); });
    rebuildCategories();
  }

 private:
  void rebuildCategories() {
    // The old field is removed by the event loop later on, while its replacement is created at
    // once. m_categoryId lives outside the field, so the choice already made is carried into the
    // new one.
    if (m_categoryField) m_categoryField->deleteLater();
    CustomDropdownField<QString>::Options o;
    o.label = QStringLiteral("Category (Optional)");
    o.hintText = QStringLiteral("Select Category");
    o.isDark = m_dark;
    o.items.push_back({QString(), QStringLiteral("None")});
    for (const CategoryModel& c : m_container.read(categoryProvider).state().categories) {
      if (c.isActive) o.items.push_back({c.id, c.name});
    }
    o.value = m_categoryId;
    o.onChanged = [this](const QString& id) { m_categoryId = id; };
    m_categoryField = new CustomDropdownField<QString>(std::move(o), this);
    m_categoryHolder->addWidget(m_categoryField);
  }

  ProviderContainer& m_container;
  bool m_dark;
  QString m_categoryId;
  QVBoxLayout* m_col = nullptr;
  QVBoxLayout* m_categoryHolder = nullptr;
  QPointer<QWidget> m_categoryField;
  QPushButton* m_product = nullptr;
  QPushButton* m_service = nullptr;
  Subscription m_categories;
};

}  // namespace

AddItemCard::AddItemCard(ProviderContainer& container, std::function<void(const DocumentItemModel&)> onItemAdded,
                         std::function<void(const DocumentItemModel&)> onItemUpdated,
                         std::function<void()> onCancelEdit, QString currencySymbol, QWidget* parent, DocumentKind kind)
    : QFrame(parent),
      m_container(container),
      m_onItemAdded(std::move(onItemAdded)),
      m_onItemUpdated(std::move(onItemUpdated)),
      m_onCancelEdit(std::move(onCancelEdit)),
      m_symbol(std::move(currencySymbol)),
      m_kind(kind),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())) {
  setObjectName(QStringLiteral("addItemCard"));
  // The selector names the card itself. QLabel is a QFrame too, so a bare QFrame rule would also
  // draw the border and background on the labels inside.
  setStyleSheet(QStringLiteral("QFrame#addItemCard { background: %1; border: 1px solid %2; border-radius: 14px; }")
                    .arg(PanelParts::surface(m_dark).name(), PanelParts::neutralBorder(m_dark).name()));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 14, 16, 14);
  col->setSpacing(12);

  auto* header = new QHBoxLayout;
  m_headerIcon = new IconView(LineIcon::plus, Tokens::light().brand, 20, this);
  header->addWidget(m_headerIcon);
  m_header = PanelParts::label(QStringLiteral("Add Item"), AppTextStyles::h3(m_dark), this);
  header->addWidget(m_header, 1);
  m_savedItems = PanelParts::textButton(QStringLiteral("Saved Items"), Tokens::light().brand, this);
  m_savedItems->setIcon(LineIcons::icon(LineIcon::cube, Tokens::light().brand, 16));
  header->addWidget(m_savedItems);
  col->addLayout(header);

  const auto field = [this](const QString& label, const QString& hint, KeyboardKind kind) {
    CustomTextFieldOptions o;
    o.label = label;
    if (!hint.isEmpty()) o.hintText = hint;
    o.keyboardType = kind;
    o.isDark = m_dark;
    return o;
  };
  CustomTextFieldOptions title =
      field(QStringLiteral("Item / Service Name *"), QStringLiteral("e.g. Design Services"), KeyboardKind::text);
  // The scan runs detached from the field's callback; the result reaches the form through
  // pickProduct(), as a pick from the sheet does.
  title.onScan = [this](const QString& code) { runDetached(handleBarcodeScanned(code), "AddItemCard.scan"); };
  m_title = new CustomTextField(std::move(title), this);
  col->addWidget(m_title);
  CustomTextFieldOptions description =
      field(QStringLiteral("Description (optional)"), QStringLiteral("e.g. Phase 1 branding & wireframes"),
            KeyboardKind::multiline);
  description.maxLines = 5;
  description.minLines = 1;
  m_description = new CustomTextField(std::move(description), this);
  col->addWidget(m_description);

  // Stays an empty holder here; refreshBatches() creates and deletes the batch and option
  // dropdowns in it and hides it when no batch is offered.
  m_batchArea = new QWidget(this);
  m_batchLayout = new QVBoxLayout(m_batchArea);
  m_batchLayout->setContentsMargins(0, 0, 0, 0);
  m_batchLayout->setSpacing(10);
  col->addWidget(m_batchArea);

  auto* qtyRow = new QHBoxLayout;
  qtyRow->setSpacing(12);
  CustomTextFieldOptions qty = field(QStringLiteral("Qty"), QString(), KeyboardKind::decimal);
  qty.initialText = QStringLiteral("1");
  m_quantity = new CustomTextField(std::move(qty), this);
  CustomTextFieldOptions price = field(QStringLiteral("Unit Price"), QString(), KeyboardKind::decimal);
  price.initialText = QStringLiteral("0.00");
  m_unitPrice = new CustomTextField(std::move(price), this);
  qtyRow->addWidget(m_quantity, 1);
  qtyRow->addWidget(m_unitPrice, 1);
  col->addLayout(qtyRow);

  auto* discountRow = new QHBoxLayout;
  discountRow->setSpacing(12);
  CustomTextFieldOptions discount = field(QStringLiteral("Discount"), QString(), KeyboardKind::decimal);
  discount.initialText = QStringLiteral("0.00");
  m_discount = new CustomTextField(std::move(discount), this);
  CustomDropdownField<QString>::Options type;
  type.label = QStringLiteral("Type");
  type.isDark = m_dark;
  type.value = QStringLiteral("fixed");
  // The order matters: setDiscountType() selects by position, with "fixed" at index 0 and
  // "percentage" at index 1.
  type.items = {{QStringLiteral("fixed"), QStringLiteral("Flat (Fixed)")},
                {QStringLiteral("percentage"), QStringLiteral("% (Percent)")}};
  type.onChanged = [this](const QString& v) { setDiscountType(v); };
  m_typeField = new CustomDropdownField<QString>(std::move(type), this);
  discountRow->addWidget(m_discount, 3);
  discountRow->addWidget(m_typeField, 2);
  col->addLayout(discountRow);

  m_strip = new QWidget(this);
  auto* strip = new QHBoxLayout(m_strip);
  strip->setContentsMargins(0, 0, 0, 0);
  m_stripDiscount = PanelParts::label(
      QString(), AppTextStyles::bodySmall(m_dark).withColor(Tokens::light().brand).withWeight(600), this);
  m_stripNet =
      PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark).withColor(Tokens::light().success).withWeight(700),
                        this, Qt::AlignRight);
  strip->addWidget(m_stripDiscount, 1);
  strip->addWidget(m_stripNet);
  col->addWidget(m_strip);

  m_warranty = new CustomTextField(field(QStringLiteral("Warranty Duration (optional)"),
                                         QStringLiteral("e.g. 1 Year, 6 Months, No Warranty"), KeyboardKind::text),
                                   this);
  col->addWidget(m_warranty);
  // A quotation's warranty comes from the catalogue item or the edited line.
  m_warranty->setVisible(m_kind == DocumentKind::invoice);

  m_chargeSection = new QWidget(this);
  auto* chargeCol = new QVBoxLayout(m_chargeSection);
  chargeCol->setContentsMargins(0, 0, 0, 0);
  chargeCol->setSpacing(8);
  auto* chargeRow = new QHBoxLayout;
  auto* chargeText = new QVBoxLayout;
  chargeText->setSpacing(0);
  chargeText->addWidget(PanelParts::label(QStringLiteral("Apply Service Charge"),
                                          AppTextStyles::bodyMedium(m_dark).withWeight(700), m_chargeSection));
  m_chargeMandatory =
      PanelParts::label(QStringLiteral("Mandatory for this product"),
                        AppTextStyles::bodySmall(m_dark).withColor(Tokens::light().brand), m_chargeSection);
  chargeText->addWidget(m_chargeMandatory);
  chargeRow->addLayout(chargeText, 1);
  auto* sw = new AppSwitch(m_chargeSection);
  sw->setCheckable(true);
  sw->setAccessibleName(QStringLiteral("Apply Service Charge"));
  m_chargeSwitch = sw;
  chargeRow->addWidget(sw);
  chargeCol->addLayout(chargeRow);
  CustomTextFieldOptions pct =
      field(QStringLiteral("Service Charge Percentage (%)"), QStringLiteral("e.g. 10.00"), KeyboardKind::decimal);
  pct.initialText = QStringLiteral("10.00");
  m_chargePercent = new CustomTextField(std::move(pct), m_chargeSection);
  chargeCol->addWidget(m_chargePercent);
  col->addWidget(m_chargeSection);

  m_main = PanelParts::filledButton(QStringLiteral("Add to List"), Tokens::light().brand, this);
  m_main->setMinimumHeight(46);
  col->addWidget(m_main);
  auto* lower = new QHBoxLayout;
  m_saveToCatalog = PanelParts::textButton(QStringLiteral("Save to Catalog"), Tokens::light().brand, this);
  m_saveToCatalog->setIcon(LineIcons::icon(LineIcon::star, Tokens::light().brand, 16));
  m_cancel = PanelParts::textButton(QStringLiteral("Cancel Edit"), TextColors::error(m_dark), this);
  m_cancel->setIcon(LineIcons::icon(LineIcon::close, TextColors::error(m_dark), 16));
  lower->addWidget(m_saveToCatalog);
  lower->addStretch();
  lower->addWidget(m_cancel);
  col->addLayout(lower);

  // The coroutine gets a QPointer instead of the raw pointer because the card can be destroyed
  // while the sheet is open.
  connect(m_savedItems, &QPushButton::clicked, this,
          [this] { runDetached(openPicker(QPointer<AddItemCard>(this)), "AddItemCard.picker"); });
  connect(m_main, &QPushButton::clicked, this, [this] { addItem(); });
  connect(m_cancel, &QPushButton::clicked, this, [this] { cancelEdit(); });
  connect(m_saveToCatalog, &QPushButton::clicked, this,
          [this] { runDetached(saveItemToCatalog(QPointer<AddItemCard>(this)), "AddItemCard.saveToCatalog"); });
  connect(m_unitPrice, &CustomTextField::textChanged, this, [this] { refreshStrip(); });
  connect(m_discount, &CustomTextField::textChanged, this, [this] { refreshStrip(); });
  connect(sw, &QAbstractButton::toggled, this, [this](bool on) {
    // refreshCharge() sets the switch itself under this flag. Without the check, that change would
    // be taken for the user's and would write m_chargeOn and refresh again.
    if (m_filling) return;
    if (m_selected && m_selected->hasServiceCharge) return;  // mandatory: stays on
    m_chargeOn = on;
    refreshCharge();
  });
  m_moduleWatch = container.listen(businessModuleProvider(kAddItemCardChargeModule), [this] { refreshCharge(); });
  // Comes last because it writes to the fields, buttons and sections created above. With no line
  // being edited yet it ends in clearForm(), which gives the card its starting state.
  loadEditingItem();
}

AddItemCard::~AddItemCard() = default;

bool AddItemCard::chargeModuleOn() const { return m_container.read(businessModuleProvider(kAddItemCardChargeModule)); }

QString AddItemCard::titleText() const { return m_title->text(); }

QComboBox* AddItemCard::discountTypeBox() const {
  return static_cast<CustomDropdownFieldBase*>(m_typeField)->comboBox();
}

// Null while no batch is offered, since refreshBatches() then leaves no dropdown; callers have to
// check.
QComboBox* AddItemCard::batchBox() const {
  return m_batchField ? static_cast<CustomDropdownFieldBase*>(m_batchField)->comboBox() : nullptr;
}

QComboBox* AddItemCard::sellingOptionBox() const {
  return m_optionField ? static_cast<CustomDropdownFieldBase*>(m_optionField)->comboBox() : nullptr;
}

void AddItemCard::setDiscountType(const QString& type) {
  // Whatever is not "percentage", an empty or unknown type included, is kept as "fixed", so the
  // price strip and the finished line see one of these two values.
  m_discountType = type == QLatin1String("percentage") ? type : QStringLiteral("fixed");
  discountTypeBox()->setCurrentIndex(m_discountType == QLatin1String("percentage") ? 1 : 0);
  refreshStrip();
}

// Takes the host's line into the form. The token tells one editing session from another: with the
// same token the form is kept and just the changed quantity or charge is written, so a title or
// price the user is still typing survives. A new token, or a change to or from no line, reloads
// the whole form.
void AddItemCard::setEditingItem(const std::optional<DocumentItemModel>& line, int editToken) {
  if (line && m_editing && editToken == m_editToken) {
    // The same line changed through the line list: only what changed there.
    const DocumentItemModel before = *m_editing;
    // The whole new line is stored even though few fields are shown again, because addItem() later
    // takes values the form does not show, such as the serial numbers, from it.
    m_editing = line;
    if (line->quantity != before.quantity) m_quantity->setText(DocumentFormText::quantity(line->quantity));
    if (line->applyServiceCharge != before.applyServiceCharge ||
        line->serviceChargePercentage != before.serviceChargePercentage) {
      // A charge the linked product makes mandatory is not switched off by the line; the
      // percentage is still taken over.
      if (!(m_selected && m_selected->hasServiceCharge)) m_chargeOn = line->applyServiceCharge;
      m_chargePercent->setText(twoDecimals(line->serviceChargePercentage));
      refreshCharge();
    }
    return;
  }
  m_editing = line;
  m_editToken = editToken;
  loadEditingItem();
}

// Fills the form from m_editing, or clears it when there is none. The product is looked up before
// the batches and the charge are refreshed, since both depend on m_selected.
void AddItemCard::loadEditingItem() {
  if (!m_editing) {
    clearForm();
    return;
  }
  m_filling = true;
  const DocumentItemModel& line = *m_editing;
  m_title->setText(line.title);
  m_description->setText(line.description.value_or(QString()));
  m_quantity->setText(DocumentFormText::quantity(line.quantity));
  m_unitPrice->setText(twoDecimals(line.unitPrice));
  m_discount->setText(twoDecimals(line.discount));
  m_warranty->setText(line.warrantyDuration);
  // A product that is no longer in the held list leaves m_selected empty. The line does not lose
  // its link by that: addItem() then takes the product id from m_editing.
  m_selected.reset();
  if (line.productId) {
    for (const ProductModel& p : m_container.read(productProvider).state().products) {
      if (p.id == *line.productId) {
        m_selected = p;
        break;
      }
    }
  }
  m_chargeOn = (m_selected && m_selected->hasServiceCharge) || line.applyServiceCharge;
  m_chargePercent->setText(twoDecimals(line.serviceChargePercentage));
  // These three hold choices made in the form, not the line's stored values. Left empty, they make
  // addItem() fall back to the batch and option the edited line already has.
  m_batchId.reset();
  m_batchNumber.reset();
  m_saleOptionCode.reset();
  m_filling = false;
  // Set after the price, quantity and discount, so the strip this call refreshes is worked out
  // from the complete line.
  setDiscountType(line.discountType);
  watchBatches();
  refreshMode();
  refreshCharge();
}

// Puts the fields back to an empty line with quantity 1. It does not touch m_editing, and
// refreshMode() reads that to choose between "Add" and "Edit", so a caller that ends an edit must
// reset m_editing first.
void AddItemCard::clearForm() {
  m_filling = true;
  m_selected.reset();
  m_title->setText(QString());
  m_description->setText(QString());
  m_quantity->setText(QStringLiteral("1"));
  m_unitPrice->setText(QStringLiteral("0.00"));
  m_discount->setText(QStringLiteral("0.00"));
  m_warranty->setText(QString());
  m_chargeOn = false;
  m_chargePercent->setText(QStringLiteral("10.00"));
  m_batchId.reset();
  m_batchNumber.reset();
  m_saleOptionCode.reset();
  m_filling = false;
  setDiscountType(QStringLiteral("fixed"));
  // With no product selected this drops the batch subscription and removes the dropdowns of the
  // previous item.
  watchBatches();
  refreshMode();
  refreshCharge();
}

void AddItemCard::cancelEdit() {
  // The host is told first. The reset and the clearing follow in any case, so the card leaves edit
  // mode even if the host does not call setEditingItem().
  if (m_onCancelEdit) m_onCancelEdit();
  m_editing.reset();
  clearForm();
}

// Switches the heading, the icon, the main button and "Cancel Edit" between adding and editing,
// judged by m_editing alone.
void AddItemCard::refreshMode() {
  const bool editing = m_editing.has_value();
  const QColor amber = Tokens::light().warning;
  m_header->setText(editing ? QStringLiteral("Edit Item") : QStringLiteral("Add Item"));
  m_header->setStyleSheet(editing ? QStringLiteral("color: %1;").arg(amber.name()) : QString());
  auto* icon = static_cast<IconView*>(m_headerIcon);
  icon->setIcon(editing ? LineIcon::document : LineIcon::plus);
  icon->setColor(editing ? amber : Tokens::light().brand);
  m_main->setText(editing ? QStringLiteral("Update Item") : QStringLiteral("Add to List"));
  m_main->setIcon(LineIcons::icon(editing ? LineIcon::check : LineIcon::plus, ThemeColors::kOnAccent, 18));
  m_main->setStyleSheet(
      QStringLiteral("QPushButton { background: %1; color: %3; border: none; border-radius: 12px; font-weight: 700;"
                     " padding: 10px 16px; } QPushButton:focus { border: 2px solid %2; }")
          .arg((editing ? amber : Tokens::light().brand).name(), PanelParts::strongText(m_dark).name(),
               Tokens::css(ThemeColors::kOnAccent)));
  PanelParts::showWhen(m_cancel, editing);
}

// Shows what the discount means for one unit. At a price of 200.00 a 10 percent discount gives
// 20.00 off and a net price of 180.00; at a price of 100.00 with quantity 4 a fixed 20.00 gives
// 5.00 off and 95.00 net.
void AddItemCard::refreshStrip() {
  const double price = DocumentFormText::number(m_unitPrice->text()).value_or(0);
  const double discount = DocumentFormText::number(m_discount->text()).value_or(0);
  // Text that is not a number counts as 0, so an empty or unfinished price or discount hides the
  // strip.
  if (price <= 0 || discount <= 0) {
    m_strip->hide();
    return;
  }
  // A fixed discount comes off the whole line once: per unit it is the discount
  // divided by the quantity (the quantity field's number, 1 when it has none).
  double perUnit = discount * price / 100;
  if (m_discountType != QLatin1String("percentage")) {
    const double qty = DocumentFormText::number(m_quantity->text()).value_or(1);
    // A quantity of zero or less cannot divide the discount, so the full amount is shown as the
    // unit's.
    perUnit = qty > 0 ? discount / qty : discount;
  }
  // The net price stops at zero while the discount text keeps its full amount: a price of 5.00
  // with 8.00 off shows a discount of 8.00 and a net price of 0.00.
  const double net = std::max(0.0, price - perUnit);
  m_stripDiscount->setText(QStringLiteral("Discount: -") + m_symbol + twoDecimals(perUnit) + QStringLiteral(" / unit"));
  m_stripNet->setText(QStringLiteral("Net Price: ") + m_symbol + twoDecimals(net));
  m_strip->show();
}

QString AddItemCard::discountStripText() const {
  // isHidden() looks at the strip's own state, so the text can be read even when the card's window
  // is not showing; isVisible() would be false then.
  if (m_strip->isHidden()) return QString();
  return m_stripDiscount->text() + QLatin1Char('|') + m_stripNet->text();
}

// Brings the charge section in line with the module, the product and m_chargeOn. A product that
// carries a charge forces the switch on, disables it and makes the percentage read-only.
void AddItemCard::refreshCharge() {
  const bool module = chargeModuleOn();
  PanelParts::showWhen(m_chargeSection, module);
  // With the module off the section is just hidden and m_chargeOn keeps its value; addItem()
  // checks the module again, so no charge gets into the line.
  if (!module) return;
  const bool mandatory = m_selected && m_selected->hasServiceCharge;
  m_filling = true;
  m_chargeSwitch->setChecked(mandatory || m_chargeOn);
  m_filling = false;
  m_chargeSwitch->setEnabled(!mandatory);
  PanelParts::showWhen(m_chargeMandatory, mandatory);
  PanelParts::showWhen(m_chargePercent, mandatory || m_chargeOn);
  if (m_chargePercent->lineEdit()) m_chargePercent->lineEdit()->setReadOnly(mandatory);
}

// Overwrites the form with the product's values and sets the quantity to 1. m_editing is left
// alone, so a product picked during an edit still ends in an update of that line, not in a new
// one.
void AddItemCard::pickProduct(const ProductModel& product) {
  m_filling = true;
  m_selected = product;
  m_title->setText(product.name);
  m_description->setText(product.description);
  m_unitPrice->setText(twoDecimals(product.price));
  m_discount->setText(twoDecimals(product.discount));
  m_quantity->setText(QStringLiteral("1"));
  m_warranty->setText(product.warrantyDuration);
  m_chargeOn = product.hasServiceCharge;
  // The product's own rate is used when it carries a charge or stores a rate above 0: no charge
  // with a rate of 5 fills in "5.00" but leaves the switch off. No charge with a rate of 0 gives
  // the default "10.00".
  m_chargePercent->setText(product.hasServiceCharge || product.serviceChargePercentage > 0
                               ? twoDecimals(product.serviceChargePercentage)
                               : QStringLiteral("10.00"));
  // A batch and its option belong to the product picked before, so they must not be carried over
  // to this one.
  m_batchId.reset();
  m_batchNumber.reset();
  m_saleOptionCode.reset();
  m_filling = false;
  setDiscountType(product.discountType.isEmpty() ? QStringLiteral("fixed") : product.discountType);
  watchBatches();
  refreshCharge();
}

void AddItemCard::watchBatches() {
  // The old subscription goes first, so news about the previous product's batches no longer
  // rebuilds the dropdowns. A new one is made just for an invoice.
  m_batchWatch.reset();
  if (m_selected && m_kind == DocumentKind::invoice) {
    m_batchWatch = m_container.listen(productBatchesProvider(m_selected->id), [this] { refreshBatches(); });
  }
  // Runs even when nothing is watched, so dropdowns left from the previous product are removed at
  // once.
  refreshBatches();
}

// The selected product's batches that still have stock. The list is empty without a product, and
// also while the provider has no value, so callers cannot tell "not loaded" from "nothing in
// stock".
QList<ProductBatchModel> AddItemCard::offeredBatches() const {
  QList<ProductBatchModel> out;
  if (!m_selected) return out;
  const auto& value = m_container.read(productBatchesProvider(m_selected->id)).state();
  if (!value.hasValue()) return out;
  for (const ProductBatchModel& b : value.value()) {
    if (b.stockLevel > 0) out << b;
  }
  return out;
}

// The batch whose selling options are listed: the chosen one while it is still offered, else the
// first. It can therefore name a batch the user has not chosen, and m_batchId, not this result,
// tells what was chosen.
std::optional<ProductBatchModel> AddItemCard::shownBatch() const {
  const QList<ProductBatchModel> offered = offeredBatches();
  if (offered.isEmpty()) return std::nullopt;
  if (m_batchId) {
    for (const ProductBatchModel& b : offered) {
      if (b.id == *m_batchId) return b;
    }
  }
  return offered.first();
}

// Leaves out options that include a warranty when the "warranties" feature is off. Inactive
// options are still in the result, so callers filter them with optionActive().
QList<QJsonObject> AddItemCard::offerableOptions(const ProductBatchModel& batch) const {
  const bool warranties = m_container.read(featureProvider(QStringLiteral("warranties")));
  QList<QJsonObject> out;
  for (const QJsonObject& o : batch.sellingOptions) {
    if (!warranties && o.value(QStringLiteral("isWarrantyIncluded")) == QJsonValue(true)) continue;
    out << o;
  }
  return out;
}

void AddItemCard::refreshBatches() {
  // The dropdowns are deleted at once, not through deleteLater(), so this method must not run
  // inside a signal of either one. Deleting a null pointer does nothing.
  delete m_batchField;
  delete m_optionField;
  m_batchField = nullptr;
  m_optionField = nullptr;
  const QList<ProductBatchModel> offered = offeredBatches();
  m_batchArea->setVisible(!offered.isEmpty());
  if (offered.isEmpty()) return;
  // Until a batch is chosen the list shows none: what shows is what is recorded.
  CustomDropdownField<QString>::Options batches;
  batches.label = QStringLiteral("Stock Batch");
  batches.hintText = QStringLiteral("Select batch");
  batches.isDark = m_dark;
  for (const ProductBatchModel& b : offered) {
    batches.items.push_back({b.id, b.batchNumber + QStringLiteral(" (") + QString::number(b.stockLevel, 'f', 0) +
                                       QStringLiteral(" in stock)")});
  }
  batches.value = m_batchId;
  batches.onChanged = [this](const QString& id) {
    // chooseBatch() ends in refreshBatches(), which deletes the dropdown that is reporting the
    // change. The queued call runs after that signal has returned, and Qt drops it if the card is
    // destroyed first.
    QMetaObject::invokeMethod(
        this, [this, id] { chooseBatch(id); }, Qt::QueuedConnection);
  };
  auto* batchField = new CustomDropdownField<QString>(std::move(batches), m_batchArea);
  // Index -1 shows the hint text instead of the first entry, which would look like a choice that
  // was not made.
  if (!m_batchId) batchField->comboBox()->setCurrentIndex(-1);
  m_batchField = batchField;
  m_batchLayout->addWidget(m_batchField);

  const std::optional<ProductBatchModel> shown = shownBatch();
  if (!shown) return;
  const QList<QJsonObject> options = offerableOptions(*shown);
  if (options.isEmpty()) return;
  CustomDropdownField<QString>::Options opts;
  opts.label = QStringLiteral("Selling Option");
  opts.hintText = QStringLiteral("Select option");
  opts.isDark = m_dark;
  bool known = false;
  for (const QJsonObject& o : options) {
    if (!optionActive(o)) continue;
    const QString code = jsonText(o.value(QStringLiteral("code")));
    // The stored code counts just while the shown batch still has it as an active option;
    // otherwise the dropdown is left without a selection.
    if (m_saleOptionCode && code == *m_saleOptionCode) known = true;
    opts.items.push_back({code, jsonText(o.value(QStringLiteral("label"))) + QStringLiteral(" \u2014 ") +
                                    jsonText(o.value(QStringLiteral("price")))});
  }
  if (known) opts.value = m_saleOptionCode;
  opts.onChanged = [this](const QString& code) {
    // Queued for the same reason as the batch choice: choosing an option rebuilds and deletes this
    // dropdown.
    QMetaObject::invokeMethod(
        this, [this, code] { chooseSellingOption(code); }, Qt::QueuedConnection);
  };
  auto* optionField = new CustomDropdownField<QString>(std::move(opts), m_batchArea);
  if (!known) optionField->comboBox()->setCurrentIndex(-1);
  m_optionField = optionField;
  m_batchLayout->addWidget(m_optionField);
}

// Writes the option's price and warranty over the form. With a warranty included, 365 days become
// "365 Days" and a missing or null duration "0 Days"; without one the warranty text is emptied. A
// missing price becomes "0.00".
void AddItemCard::applyOption(const QJsonObject& option) {
  m_unitPrice->setText(twoDecimals(option.value(QStringLiteral("price")).toDouble(0)));
  if (option.value(QStringLiteral("isWarrantyIncluded")) == QJsonValue(true)) {
    const QJsonValue days = option.value(QStringLiteral("warrantyDurationDays"));
    m_warranty->setText((days.isUndefined() || days.isNull() ? QStringLiteral("0") : jsonText(days)) +
                        QStringLiteral(" Days"));
  } else {
    m_warranty->setText(QString());
  }
}

// Records the batch and takes its first active, offerable option along with that option's price
// and warranty. An id that is no longer offered changes no choice, and the dropdowns are rebuilt
// either way.
void AddItemCard::chooseBatch(const QString& batchId) {
  for (const ProductBatchModel& b : offeredBatches()) {
    if (b.id != batchId) continue;
    m_batchId = b.id;
    m_batchNumber = b.batchNumber;
    // Option codes are looked up within one batch, so the old code is dropped before the new
    // batch's options are tried. If none fits, the code stays empty and the price in the form is
    // kept.
    m_saleOptionCode.reset();
    // The batch's first active option that this user may be offered.
    for (const QJsonObject& o : offerableOptions(b)) {
      if (!optionActive(o)) continue;
      m_saleOptionCode = jsonText(o.value(QStringLiteral("code")));
      applyOption(o);
      break;
    }
    break;
  }
  refreshBatches();
}

void AddItemCard::chooseSellingOption(const QString& code) {
  const std::optional<ProductBatchModel> shown = shownBatch();
  if (!shown) return;
  for (const QJsonObject& o : offerableOptions(*shown)) {
    if (!optionActive(o) || jsonText(o.value(QStringLiteral("code"))) != code) continue;
    m_saleOptionCode = code;
    // The options shown may belong to the first batch before any batch was chosen. Picking one of
    // them therefore chooses that batch too, so the line does not name an option without its
    // batch.
    m_batchId = shown->id;
    m_batchNumber = shown->batchNumber;
    applyOption(o);
    break;
  }
  refreshBatches();
}

QStringList AddItemCard::batchEntries() const {
  QStringList out;
  if (QComboBox* box = batchBox()) {
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  }
  return out;
}

// Empty both when there is no dropdown and when it shows just its hint, at index -1.
QString AddItemCard::shownBatchEntry() const {
  QComboBox* box = batchBox();
  return box && box->currentIndex() >= 0 ? box->currentText() : QString();
}

QStringList AddItemCard::sellingOptionEntries() const {
  QStringList out;
  if (QComboBox* box = sellingOptionBox()) {
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  }
  return out;
}

// Builds the line from the form and reports it. Failed checks return before anything is changed,
// so the input stays for the user to correct. Unreadable numbers fall back to quantity 1, price 0
// and discount 0, but a typed 0 quantity is refused.
void AddItemCard::addItem() {
  const QString title = m_title->text().trimmed();
  if (title.isEmpty()) {
    AppToast::showWarning(QStringLiteral("Item title is required"));
    return;
  }
  const double quantity = DocumentFormText::number(m_quantity->text()).value_or(1);
  const double unitPrice = DocumentFormText::number(m_unitPrice->text()).value_or(0);
  const double discount = DocumentFormText::number(m_discount->text()).value_or(0);
  const bool invoice = m_kind == DocumentKind::invoice;
  // The product stays linked just while the title equals its name. After retitling, the line takes
  // its product id and tracking method from the edited line, or has no product when it is new.
  const bool linked = m_selected && m_selected->name == title;
  // A quotation assigns no serial numbers: no whole-number rule for them.
  const bool serialised = invoice && linked && m_selected->trackingMethod == QLatin1String("SERIALIZED");
  // Every line's quantity must be above 0; a serialised item's also whole.
  if (serialised && (quantity <= 0 || quantity != std::floor(quantity))) {
    // A serialised quantity of 2.5 ends here, since its floor is 2; without serial tracking 2.5
    // passes and just the check below applies.
    AppToast::showWarning(QStringLiteral("Quantity must be a positive whole number for serialized items."));
    return;
  }
  if (quantity <= 0) {
    AppToast::showWarning(QStringLiteral("Quantity must be greater than zero."));
    return;
  }
  // With the module off the line gets no charge and a rate of 0, whatever the switch held before.
  // The rate is 0 as well when the charge is not applied, so the hidden percentage text does not
  // reach the line.
  bool applyCharge = false;
  double rate = 0;
  if (chargeModuleOn()) {
    applyCharge = (linked && m_selected->hasServiceCharge) || m_chargeOn;
    rate = applyCharge ? DocumentFormText::number(m_chargePercent->text()).value_or(0) : 0;
  }
  DocumentItemModel line;
  line.title = title;
  const QString description = m_description->text().trimmed();
  // Left unset for a blank text, so the line has no description instead of an empty one.
  if (!description.isEmpty()) line.description = description;
  line.quantity = quantity;
  line.unitPrice = unitPrice;
  line.discount = discount;
  line.discountType = m_discountType;
  if (linked) {
    line.productId = m_selected->id;
    line.trackingMethod = m_selected->trackingMethod;
  } else {
    line.productId = m_editing ? m_editing->productId : std::nullopt;
    line.trackingMethod =
        m_editing && !m_editing->trackingMethod.isEmpty() ? m_editing->trackingMethod : QStringLiteral("NONE");
  }
  // Serial numbers belong to units of one product, so they are kept when the edit still links the
  // same product and left out when another one was picked.
  if (invoice && linked && m_editing && m_editing->productId == m_selected->id) {
    line.serialNumbers = m_editing->serialNumbers;
  }
  // The warranty text counts for an invoice alone, because the field is hidden for other kinds. An
  // empty text falls back to the linked product's warranty, and without a linked product to the
  // edited line's.
  const QString warranty = invoice ? m_warranty->text().trimmed() : QString();
  if (!warranty.isEmpty()) {
    line.warrantyDuration = warranty;
  } else if (linked) {
    line.warrantyDuration = m_selected->warrantyDuration;
  } else if (m_editing) {
    line.warrantyDuration = m_editing->warrantyDuration;
  }
  line.applyServiceCharge = applyCharge;
  line.serviceChargePercentage = rate;
  if (invoice) {
    // A choice made in this form wins, else the edited line's value is kept. This is why an edit
    // of the quantity alone does not lose the batch, although loadEditingItem() cleared the
    // choices.
    line.batchId = m_batchId ? m_batchId : (m_editing ? m_editing->batchId : std::nullopt);
    line.batchNumber = m_batchNumber ? m_batchNumber : (m_editing ? m_editing->batchNumber : std::nullopt);
    line.saleOptionCode = m_saleOptionCode ? m_saleOptionCode : (m_editing ? m_editing->saleOptionCode : std::nullopt);
  }
  if (m_editing) {
    // Ended before the host is called, so the card is no longer editing if the callback comes back
    // into it, and clearForm() below shows "Add Item" again. The line holds copies and does not
    // depend on m_editing any more.
    m_editing.reset();
    if (m_onItemUpdated) m_onItemUpdated(line);
  } else if (m_onItemAdded) {
    m_onItemAdded(line);
  }
  clearForm();
}

QCoro::Task<> AddItemCard::openPicker(QPointer<AddItemCard> self) {
  if (!self) co_return;
  QCoro::Task<std::optional<ProductModel>> sheet = SelectProductBottomSheet::show(self, self->m_container);
  const std::optional<ProductModel> picked = co_await std::move(sheet);
  // Checked again after the wait: the card may be gone, and no product comes back when the sheet
  // was closed without a pick.
  if (!self || !picked) co_return;
  self->pickProduct(*picked);
}

QCoro::Task<> AddItemCard::handleBarcodeScanned(QString code) {
  // Hands the work to a static coroutine with a QPointer made before the first wait, so nothing
  // here reads the card through "this" after resuming.
  QCoro::Task<> lookup = lookUpBarcode(QPointer<AddItemCard>(this), code);
  co_await std::move(lookup);
}

QCoro::Task<> AddItemCard::lookUpBarcode(QPointer<AddItemCard> self, QString code) {
  if (!self) co_return;
  // The shared pointer keeps the repository alive for the whole request, even if the card is
  // destroyed meanwhile.
  std::shared_ptr<ProductRepository> repo = self->m_container.readShared(productRepositoryProvider);
  QList<ProductModel> found;
  try {
    QCoro::Task<QList<ProductModel>> request = repo->getProducts(1, code);
    found = co_await std::move(request);
  } catch (...) {
    // A failed lookup shows nothing and leaves the form as it was.
    co_return;
  }
  if (!self) co_return;
  if (found.isEmpty()) {
    AppToast::showError(QStringLiteral("No product found for barcode: ") + code);
    co_return;
  }
  // When several products come back the first is taken. pickProduct() then replaces what was typed
  // in the form.
  self->pickProduct(found.first());
  AppToast::showSuccess(QStringLiteral("Product matched: ") + found.first().name);
}

// Saves the typed item as a catalogue product after asking for its type and category. The form is
// not changed by this, and the line being composed is not linked to the new product.
QCoro::Task<> AddItemCard::saveItemToCatalog(QPointer<AddItemCard> self) {
  if (!self) co_return;
  const QString name = self->m_title->text().trimmed();
  if (name.isEmpty()) {
    AppToast::showWarning(QStringLiteral("Enter an item name before saving to the catalog."));
    co_return;
  }
  // Started without waiting, so the dialog opens at once with the categories held and rebuilds its
  // dropdown when the list changes.
  runDetached(self->m_container.read(categoryProvider).fetchCategories(), "AddItemCard.categories");
  OverlayOptions options;
  options.title = QStringLiteral("Save to Catalog");
  QCoro::Task<std::optional<CatalogChoice>> dialog = OverlayHost::showDialog<CatalogChoice>(
      self, new SaveToCatalogDialog(self->m_container, name, self->m_dark), options);
  const std::optional<CatalogChoice> choice = co_await std::move(dialog);
  // Closing the dialog without pressing a tile gives no choice, and nothing is saved.
  if (!self || !choice) co_return;
  NewProduct values;
  values.categoryId = choice->categoryId;
  // The description and the price are read after the dialog has closed, while the name is the one
  // taken before it opened and shown in its text.
  values.description = self->m_description->text().trimmed();
  values.name = name;
  values.type = choice->type;
  values.price = DocumentFormText::number(self->m_unitPrice->text()).value_or(0);
  // Held by shared pointer across the request, because the error text below is read from this
  // notifier's state afterwards.
  std::shared_ptr<ProductNotifier> products = self->m_container.readShared(productProvider);
  QCoro::Task<std::optional<ProductModel>> request = products->addProduct(values);
  const std::optional<ProductModel> saved = co_await std::move(request);
  if (!self) co_return;
  if (!saved) {
    AppToast::showError(products->state().errorMessage.value_or(QStringLiteral("Failed to save item.")));
    co_return;
  }
  AppToast::showSuccess(QStringLiteral("\"") + name + QStringLiteral("\" saved to catalog successfully."));
}
