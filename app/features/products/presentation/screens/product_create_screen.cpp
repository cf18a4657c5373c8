/*
 * Builds the form that creates or edits a catalog item and keeps it in step with the business
 * settings, the feature gates and the product provider's saving state. buildForm makes the fields
 * once, fill copies a record into them, and render decides from the page's state what is shown.
 * Field callbacks store the new value, call edited to flag unsaved changes and, where the layout
 * depends on it, call render. submitForm validates, formInput gathers the values, and save sends
 * them and closes the page on success. The coroutines hold a QPointer to the page and test it
 * after each wait.
 */
#include "features/products/presentation/screens/product_create_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/products/domain/repositories/product_repository.h"
#include "features/products/presentation/providers/category_provider.h"
#include "features/products/presentation/providers/product_provider.h"
#include "features/products/presentation/widgets/product_create_screen/product_form_sections.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/form_utils.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/find_widget.h"
#include "core/widgets/form_validators.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "session/providers/feature_gates.h"
#include "shared/widgets/discount_section.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>

namespace {

// Fixed notation with two places, so 12.5 becomes "12.50" and large values never switch to an
// exponent.
QString twoDecimals(double v) { return QString::number(v, 'f', 2); }

// Each pair is the type's key and its label. The key is what m_type holds and what the tiles carry
// in their "type" property, so changing one here means changing the comparisons in this screen
// too.
const QList<std::pair<QString, QString>>& typeTiles() {
  static const QList<std::pair<QString, QString>> list{
      {QStringLiteral("product"), QStringLiteral("Physical Product")},
      {QStringLiteral("service"), QStringLiteral("Billable Service")},
      {QStringLiteral("recipe"), QStringLiteral("Recipe (BOM)")},
      {QStringLiteral("ingredient"), QStringLiteral("Ingredient")},
  };
  return list;
}

// The field is made without a parent; the layout or section it is handed to must take it over.
CustomTextField* productCreateScreenField(const QString& label, const QString& hint, bool isDark,
                                          KeyboardKind keyboard = KeyboardKind::text,
                                          std::function<std::optional<QString>(const QString&)> validator = {}) {
  CustomTextFieldOptions o;
  o.label = label;
  o.hintText = hint;
  o.isDark = isDark;
  o.keyboardType = keyboard;
  o.validator = std::move(validator);
  return new CustomTextField(std::move(o));
}

// The discounts an item opens with: the cash one, else the legacy discount.
DiscountValues discountStart(const ProductModel& p) {
  DiscountValues v;
  // The legacy discount counts only when there is no cash discount, and the type follows the
  // amount that was used. With cashDiscount 0 and discount 5 the text is "5.00" with discountType;
  // with cashDiscount 3 and discount 5 it is "3.00" with cashDiscountType.
  const double cash = p.cashDiscount > 0 ? p.cashDiscount : p.discount;
  v.cashText = cash > 0 ? twoDecimals(cash) : QString();
  if (p.cashDiscount > 0) {
    v.cashType = p.cashDiscountType;
  } else if (p.discount > 0) {
    v.cashType = p.discountType;
  }
  // Zero gives an empty text and leaves the type at its default, so an item without a card
  // discount opens with a blank field instead of "0.00".
  v.cardText = p.cardDiscount > 0 ? twoDecimals(p.cardDiscount) : QString();
  if (p.cardDiscount > 0) v.cardType = p.cardDiscountType;
  return v;
}

// The translucent layer over the form while it saves: the theme's surface with
// a turning ring, following its parent's size and taking the clicks meant for it.
class SavingLayer : public QWidget {
 public:
  // Starts hidden; render shows it while the provider is submitting. It sits in no layout, so it
  // sets its own geometry here and again on each resize of its parent.
  SavingLayer(bool isDark, QWidget* over) : QWidget(over), m_dark(isDark) {
    setObjectName(QStringLiteral("productFormSaving"));
    setAccessibleName(QStringLiteral("Saving"));
    auto* col = new QVBoxLayout(this);
    col->addWidget(new ProgressRing(QStringLiteral("Saving"), 44, Tokens::light().brand, this), 0, Qt::AlignCenter);
    over->installEventFilter(this);
    setGeometry(over->rect());
    hide();
  }

 protected:
  // Only watches: returning false lets the parent handle its own resize as usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    QColor veil = PanelParts::surface(m_dark);
    // At 0.6 the form stays faintly visible beneath the veil.
    veil.setAlphaF(0.6);
    QPainter(this).fillRect(rect(), veil);
  }

 private:
  bool m_dark;
};

}  // namespace

ProductCreateScreen::ProductCreateScreen(ProviderContainer& container, AppRouter& router,
                                         std::optional<QString> productId, std::optional<ProductModel> product,
                                         std::optional<QString> initialName, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_productId(std::move(productId)),
      m_record(std::move(product)) {
  setObjectName(QStringLiteral("productCreateScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  // Puts render off to the next turn of the event loop, so it runs after the provider has finished
  // notifying. With this as the timer's context, a queued render is dropped if the page is
  // destroyed first.
  const auto schedule = [this] { QTimer::singleShot(0, this, [this] { render(); }); };
  m_products = container.listen(productProvider, schedule);
  m_categories = container.listen(categoryProvider, schedule);
  m_business = container.listen(businessProvider, schedule);

  const UnsavedChangesGuard::PageFrame frame = UnsavedChangesGuard::framePage(this);
  m_guard = frame.guard;
  QWidget* content = frame.content;
  QVBoxLayout* layout = frame.column;

  CustomAppBarOptions bar;
  bar.title = isEdit() ? QStringLiteral("Edit Item") : QStringLiteral("New Catalog Item");
  m_appBar = new CustomAppBar(container, bar, content);
  layout->addWidget(m_appBar);

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading item");
  states.ringDiameter = 40;
  states.onRetry = [this] {
    if (m_productId) runDetached(loadById(QPointer<ProductCreateScreen>(this), *m_productId), "ProductForm.retry");
  };
  m_body = new AsyncView(std::move(states), content);
  m_denied = CentredColumn::build(
      m_body, {PanelParts::label(QStringLiteral("You do not have permission for this action."),
                                 AppTextStyles::bodyMedium(m_dark), nullptr, Qt::AlignCenter, true)});
  // The denied page is current from the start, so nothing of the form shows before render has
  // checked the permission.
  m_body->insertWidget(0, m_denied);
  m_body->setCurrentWidget(m_denied);
  m_loading = m_body->loadingPage();
  m_error = m_body->errorPage();
  m_errorText = m_body->errorLabel();
  m_retry = m_body->retryButton();
  // Needs m_body for its parent and reads m_record for the opening discounts and the PLU length,
  // so both must be set before it runs.
  buildForm();
  layout->addWidget(m_body, 1);
  // Must exist before the prefill below: setting a field's text runs render through textChanged,
  // and render uses the overlay.
  m_overlay = new SavingLayer(m_dark, m_body);

  // Setting texts by code fires the same signals as typing. While this flag is up, edited ignores
  // them, so a freshly opened form does not count as changed.
  m_prefilling = true;
  if (m_record) {
    fill(*m_record);
  } else if (initialName) {
    m_name->setText(*initialName);
  }
  // A new item starts at 15 minutes; the field itself is shown for recipes only.
  if (!isEdit()) m_preparation->setText(QStringLiteral("15"));
  // Comes after fill, which sets m_isWeighted and the unit text the tracking section works with.
  m_tracking->initUnitState(m_isWeighted && scaleAvailable());
  m_prefilling = false;

  // Opened by an id alone: the item is loaded before it can be edited or saved.
  if (isEdit() && !m_record) {
    runDetached(loadById(QPointer<ProductCreateScreen>(this), *m_productId), "ProductForm.load");
  }
  // Runs once the constructor has returned. The product provider is shared, and render takes its
  // banner and saving state from it, so the status is reset when the form opens.
  QTimer::singleShot(0, this, [this] {
    runDetached(m_container.read(categoryProvider).fetchCategories(), "ProductForm.categories");
    m_container.read(productProvider).resetStatus();
  });
  render();
}

ProductCreateScreen::~ProductCreateScreen() = default;

// The module needs a loaded business with the restaurant part enabled and recipes switched on. No
// business means off here, unlike the two settings checks below, which read a missing business as
// shown.
bool ProductCreateScreen::recipeModuleOn() const {
  const BusinessState& b = m_container.read(businessProvider).state();
  return b.business && b.business->restaurantConfig.enabled && b.business->restaurantConfig.modules.recipe;
}

// The module, the feature and the business setting must all agree. While no business is loaded the
// setting counts as on, so the other two decide.
bool ProductCreateScreen::scaleAvailable() const {
  const BusinessState& b = m_container.read(businessProvider).state();
  const bool shown = !b.business || b.business->productConfig.showWeightedItem;
  return m_container.read(businessModuleProvider(QStringLiteral("module_pos"))) &&
         m_container.read(featureProvider(QStringLiteral("pos"))) && shown;
}

bool ProductCreateScreen::warrantyAvailable() const {
  const BusinessState& b = m_container.read(businessProvider).state();
  return !b.business || b.business->productConfig.showWarrantyDuration;
}

bool ProductCreateScreen::serviceChargeGranted() const {
  return m_container.read(businessModuleProvider(QStringLiteral("module_service_charge")));
}

QString ProductCreateScreen::currencyCode() const { return m_container.read(businessProvider).state().currencyCode(); }

// Compares the current page with the three special ones; anything else reads as the form.
QString ProductCreateScreen::shownBody() const {
  QWidget* current = m_body->currentWidget();
  if (current == m_denied) return QStringLiteral("denied");
  if (current == m_loading) return QStringLiteral("loading");
  if (current == m_error) return QStringLiteral("error");
  return QStringLiteral("form");
}

// Returns null for an unknown type and for a tile that is hidden, such as the recipe tiles while
// their module is off. Visibility is asked relative to m_form, so it does not depend on the window
// being on screen.
QPushButton* ProductCreateScreen::typeTile(const QString& type) const {
  for (QPushButton* t : m_tiles) {
    if (t->property("type").toString() == type && t->isVisibleTo(m_form)) return t;
  }
  return nullptr;
}

// Makes all sections for all types at once; render later shows or hides them, so a text survives a
// change of type. The callbacks reach fields through this when they run, which lets them name a
// field that is assigned only afterwards.
void ProductCreateScreen::buildForm() {
  auto* scroll = new QScrollArea(m_body);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  m_form = scroll;
  auto* page = new QWidget;
  auto* pageCol = new QVBoxLayout(page);
  pageCol->setContentsMargins(16, 16, 16, 24);
  pageCol->setSpacing(16);
  scroll->setWidget(page);
  // The page shows the theme's ground through it (the scroll area fills it otherwise).
  page->setAutoFillBackground(false);
  m_body->addWidget(scroll);

  auto* columnsHolder = new QWidget(page);
  m_columns = new QBoxLayout(QBoxLayout::LeftToRight, columnsHolder);
  m_columns->setContentsMargins(0, 0, 0, 0);
  m_columns->setSpacing(20);
  pageCol->addWidget(columnsHolder);

  // Makes one card with its title and hands back the frame and its inner layout. Both cards get
  // stretch 1, so they share the width equally when side by side.
  const auto column = [&](const QString& title, QLabel** titleLabel) {
    auto* frame = new QFrame(columnsHolder);
    frame->setObjectName(QStringLiteral("formCard"));
    auto* col = new QVBoxLayout(frame);
    col->setSpacing(14);
    *titleLabel = PanelParts::label(title, AppTextStyles::h3(m_dark), frame);
    col->addWidget(*titleLabel);
    // The columns share the page's width and never widen it.
    frame->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_columns->addWidget(frame, 1, Qt::AlignTop);
    return std::pair<QFrame*, QVBoxLayout*>(frame, col);
  };
  auto [first, firstCol] = column(QStringLiteral("Basic Information"), &m_firstTitle);
  auto [second, secondCol] = column(QStringLiteral("Additional Settings"), &m_secondTitle);
  m_first = first;
  m_second = second;

  // Status row.
  auto* statusRow = new QHBoxLayout;
  auto* statusSwitch = new AppSwitch(first);
  statusSwitch->setCheckable(true);
  statusSwitch->setChecked(true);
  statusSwitch->setAccessibleName(QStringLiteral("Product Status"));
  m_statusSwitch = nullptr;
  // Connected after the switch was set to on: otherwise that first change would call render while
  // much of the form does not exist yet.
  connect(statusSwitch, &QAbstractButton::toggled, this, [this](bool on) {
    m_isActive = on;
    edited();
    render();
  });
  statusRow->addWidget(statusSwitch, 0, Qt::AlignTop);
  auto* statusTexts = new QVBoxLayout;
  m_statusTitle = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark).withWeight(600), first);
  m_statusLine = PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark, true), first, Qt::AlignLeft, true);
  statusTexts->addWidget(m_statusTitle);
  statusTexts->addWidget(m_statusLine);
  statusRow->addLayout(statusTexts, 1);
  firstCol->addLayout(statusRow);
  statusSwitch->setObjectName(QStringLiteral("statusSwitch"));

  // Type tiles: two rows, the second with the recipe module.
  firstCol->addWidget(
      PanelParts::label(QStringLiteral("Item Category Type"), AppTextStyles::bodyMedium(m_dark), first));
  auto* rowOne = new QHBoxLayout;
  // The recipe and ingredient tiles share a holder, so render can show or hide the whole row at
  // once.
  m_recipeTiles = new QWidget(first);
  auto* rowTwo = new QHBoxLayout(m_recipeTiles);
  rowTwo->setContentsMargins(0, 0, 0, 0);
  for (const auto& [type, label] : typeTiles()) {
    const bool recipeRow = type == QLatin1String("recipe") || type == QLatin1String("ingredient");
    QPushButton* tile = PanelParts::outlinedButton(label, PanelParts::neutralBorder(m_dark),
                                                   PanelParts::strongText(m_dark), recipeRow ? m_recipeTiles : first);
    tile->setProperty("type", type);
    tile->setMinimumHeight(48);
    // Copied to a plain local because a structured binding cannot be captured by a lambda before
    // C++20.
    const QString t = type;
    connect(tile, &QPushButton::clicked, this, [this, t] { setType(t); });
    (recipeRow ? rowTwo : rowOne)->addWidget(tile, 1);
    m_tiles << tile;
  }
  firstCol->addLayout(rowOne);
  firstCol->addWidget(m_recipeTiles);

  m_name = productCreateScreenField(QStringLiteral("Product or Service Name"),
                                    QStringLiteral("e.g. Premium UI Design Session"), m_dark, KeyboardKind::text,
                                    FormValidators::required(QStringLiteral("Please enter a name.")));
  firstCol->addWidget(m_name);
  CustomTextFieldOptions sku;
  sku.label = QStringLiteral("SKU Code (Optional)");
  sku.hintText = QStringLiteral("e.g. DSG-SRV-001");
  sku.isDark = m_dark;
  sku.textCapitalization = TextCapitalization::characters;
  // A scanned code is put in upper case here, so the field already holds its final form and the
  // upper-casing handler below has nothing to change.
  sku.onScan = [this](const QString& code) { m_sku->setText(code.toUpper()); };
  m_sku = new CustomTextField(std::move(sku), first);
  firstCol->addWidget(m_sku);
  CustomTextFieldOptions barcode;
  barcode.label = QStringLiteral("Barcode / QR Identifier (Optional)");
  barcode.hintText = QStringLiteral("e.g. 8901234567890");
  barcode.isDark = m_dark;
  barcode.onScan = [this](const QString& code) { m_barcode->setText(code); };
  m_barcode = new CustomTextField(std::move(barcode), first);
  firstCol->addWidget(m_barcode);
  // The checks run from empty to unreadable to negative, and the first that fails gives the
  // message: blank asks for a price, "-1" is refused as negative, and "0" is accepted. An
  // ingredient has no price field on show, so its price is not checked.
  m_price = productCreateScreenField(
      QStringLiteral("Standard Billing Unit Price (") + CurrencyUtils::getSymbol(currencyCode()) + QLatin1Char(')'),
      QStringLiteral("0.00"), m_dark, KeyboardKind::decimal, [this](const QString& t) -> std::optional<QString> {
        if (m_type == QLatin1String("ingredient")) return std::nullopt;
        if (t.trimmed().isEmpty()) return QStringLiteral("Please enter a price.");
        const std::optional<double> v = ProductFormRules::decimal(t);
        if (!v) return QStringLiteral("Please enter a valid decimal number.");
        if (*v < 0) return QStringLiteral("Price cannot be negative.");
        return std::nullopt;
      });
  firstCol->addWidget(m_price);
  // The discounts start from the item: the cash one, else the legacy discount.
  DiscountSectionOptions discounts;
  discounts.currencyCode = currencyCode();
  discounts.isDark = m_dark;
  if (m_record) discounts.values = discountStart(*m_record);
  discounts.onChanged = [this](const DiscountValues&) { edited(); };
  m_discount = new DiscountSection(std::move(discounts), first);
  firstCol->addWidget(m_discount);
  firstCol->addStretch();

  // The unit text has no field of its own: the tracking section shows it (and
  // the ingredient section keeps its preset key in it).
  m_unit = new CustomTextField(CustomTextFieldOptions{});
  // It is in no layout, so it gets a parent to own it and is hidden. The ingredient and tracking
  // sections are both handed this one field, so a unit written by fill, setType or
  // onWeightedToggled reaches both.
  m_unit->setParent(second);
  m_unit->hide();
  m_category = new CategorySelectorField(
      m_container, [this](std::optional<QString> id) { setCategory(std::move(id)); }, m_dark, second);
  secondCol->addWidget(m_category);
  CustomTextFieldOptions desc;
  desc.label = QStringLiteral("Description (Optional)");
  desc.hintText = QStringLiteral("Describe details to show on invoice items...");
  desc.isDark = m_dark;
  desc.maxLines = 5;
  desc.minLines = 1;
  desc.keyboardType = KeyboardKind::multiline;
  m_desc = new CustomTextField(std::move(desc), second);
  secondCol->addWidget(m_desc);

  CustomTextFieldOptions warranty;
  warranty.label = QStringLiteral("Warranty Duration");
  warranty.hintText = QStringLiteral("e.g. 30 Days, 180 Days, 1 Year");
  warranty.isDark = m_dark;
  m_warrantyText = new CustomTextField(std::move(warranty));
  // Reports changes through its own callback, which is why m_warrantyText is missing from the
  // textChanged list at the end of this method.
  m_warranty = new WarrantySection(
      m_warrantyText, [this] { edited(); }, m_dark, second);
  secondCol->addWidget(m_warranty);

  // With the custom charge switched off, whatever text was left in the field passes. Switched on,
  // it is checked like the price: present, a number, not negative.
  m_serviceCharge =
      productCreateScreenField(QStringLiteral("Custom Service Charge Percentage (%)"), QStringLiteral("0.00"), m_dark,
                               KeyboardKind::decimal, [this](const QString& t) -> std::optional<QString> {
                                 if (!m_hasServiceCharge) return std::nullopt;
                                 if (t.trimmed().isEmpty()) return QStringLiteral("Please enter a percentage.");
                                 const std::optional<double> v = ProductFormRules::decimal(t);
                                 if (!v) return QStringLiteral("Please enter a valid decimal number.");
                                 if (*v < 0) return QStringLiteral("Percentage cannot be negative.");
                                 return std::nullopt;
                               });
  m_serviceSection = new ServiceChargeSection(
      false,
      [this](bool on) {
        m_hasServiceCharge = on;
        edited();
      },
      m_serviceCharge, m_dark, second);
  secondCol->addWidget(m_serviceSection);

  // Each change brings all three values, so the stored unit is replaced as a whole and never half
  // updated.
  m_ingredient = new IngredientConversionSection(
      m_unit,
      [this](const IngredientConversionSection::Units& u) {
        m_ingredientUnit = IngredientUnit{u.purchase, u.storage, u.factor};
        edited();
        render();
      },
      m_dark, second);
  secondCol->addWidget(m_ingredient);

  // The section sends its full list of lines on each change. m_lines is the copy that formInput
  // reads and that render passes back to the section.
  m_recipe = new RecipeBomSection(
      [this](const QList<RecipeIngredient>& lines) {
        m_lines = lines;
        edited();
        render();
      },
      m_dark, second);
  secondCol->addWidget(m_recipe);

  m_preparation = productCreateScreenField(QStringLiteral("Preparation Time (Minutes)"), QStringLiteral("15"), m_dark,
                                           KeyboardKind::number);
  // Up to four digits and nothing else, so a typed time stays between 0 and 9999 minutes; empty is
  // allowed.
  m_preparation->lineEdit()->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), m_preparation));
  secondCol->addWidget(m_preparation);

  CustomTextFieldOptions plu;
  plu.label = QStringLiteral("Scale PLU Code (4 digits)");
  plu.hintText = QStringLiteral("e.g. 0101");
  plu.isDark = m_dark;
  plu.keyboardType = KeyboardKind::number;
  // Checked only for weighted items. The stored code goes along with the typed one, so the rule
  // can tell an untouched code from a new one.
  plu.validator = [this](const QString& t) -> std::optional<QString> {
    if (!m_isWeighted) return std::nullopt;
    return ProductFormRules::pluError(t, m_record ? m_record->pluCode : QString());
  };
  m_plu = new CustomTextField(std::move(plu));
  // Four digits; a stored five-digit code may stand until it is edited.
  const int room = m_record && m_record->pluCode.trimmed().size() == 5 ? 5 : 4;
  // With a stored code such as "00123" the pattern becomes \d{0,5}; without one it is \d{0,4}.
  // Empty is allowed while typing, and the field's own validator judges the result.
  m_plu->lineEdit()->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(room)), m_plu));
  m_scale = new ScaleWeightedSection(
      [this](bool on) { onWeightedToggled(on); }, m_plu,
      [this] { runDetached(fetchNextPlu(QPointer<ProductCreateScreen>(this)), "ProductForm.plu"); }, m_dark, second);
  secondCol->addWidget(m_scale);

  m_reorder =
      productCreateScreenField(QStringLiteral("Reorder Alert At"), QStringLiteral("0"), m_dark, KeyboardKind::number);
  m_tracking = new TrackingSelectorField(
      [this](QString method) {
        m_trackingMethod = std::move(method);
        edited();
        render();
      },
      m_unit, m_reorder, m_dark, second);
  secondCol->addWidget(m_tracking);
  secondCol->addStretch();

  // Placed on the page below both columns, so the error sits right above the save button in either
  // layout. render fills it and hides it when there is no error.
  m_banner = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark), page, Qt::AlignLeft, true);
  m_banner->setObjectName(QStringLiteral("productFormError"));
  m_banner->setStyleSheet(QStringLiteral("color: %1;").arg(TextColors::error(m_dark).name()));
  pageCol->addWidget(m_banner);
  AppButtonOptions save;
  save.label = isEdit() ? QStringLiteral("Update Item") : QStringLiteral("Create Item");
  save.fullWidth = true;
  save.isDark = m_dark;
  save.onPressed = [this] { submitForm(); };
  m_save = new AppButton(std::move(save), page);
  pageCol->addWidget(m_save);
  pageCol->addStretch();

  // render runs on each keystroke because other parts use these texts: the discount section takes
  // the price, and the scale section takes both name and price.
  for (CustomTextField* f :
       {m_name, m_sku, m_barcode, m_price, m_desc, m_plu, m_reorder, m_serviceCharge, m_preparation})
    connect(f, &CustomTextField::textChanged, this, [this] {
      edited();
      render();
    });
  // The SKU is typed in upper case.
  connect(m_sku, &CustomTextField::textChanged, this, [this](const QString& t) {
    // setText fires textChanged again, and this test ends the loop: "ab1" becomes "AB1", and the
    // second call finds nothing to change. setText also moves the cursor to the end, so its place
    // is saved and put back, which keeps typing in the middle possible.
    if (t != t.toUpper()) {
      const int at = m_sku->lineEdit()->cursorPosition();
      m_sku->setText(t.toUpper());
      m_sku->lineEdit()->setCursorPosition(at);
    }
  });
  layoutColumns();
}

// Copies a record into the fields and the page's own state. Its callers raise m_prefilling first,
// because nearly each line here sets off the edit signals. The discounts are not set here; callers
// supply them separately.
void ProductCreateScreen::fill(const ProductModel& p) {
  m_name->setText(p.name);
  m_sku->setText(p.sku);
  m_barcode->setText(p.barcode);
  m_plu->setText(p.pluCode);
  m_price->setText(twoDecimals(p.price));
  m_desc->setText(p.description);
  const QString warrantyBefore = m_warrantyText->text();
  m_warrantyText->setText(p.warrantyDuration);
  // A blank unit becomes "kg" for a weighted item and "pcs" for any other.
  m_unit->setText(p.measurementUnit.trimmed().isEmpty() ? (p.isWeighted ? QStringLiteral("kg") : QStringLiteral("pcs"))
                                                        : p.measurementUnit);
  // Shown without decimals, and blank when there is no reorder point: 12 gives "12", 0 gives an
  // empty field.
  m_reorder->setText(p.reorderPoint > 0 ? QString::number(p.reorderPoint, 'f', 0) : QString());
  m_serviceCharge->setText(p.serviceChargePercentage > 0 ? twoDecimals(p.serviceChargePercentage) : QString());
  m_preparation->setText(p.preparationTimeMinutes > 0 ? QString::number(p.preparationTimeMinutes) : QString());
  m_categoryId = p.category ? std::optional<QString>(p.category->id) : std::nullopt;
  m_type = p.type;
  // Without the recipe module a recipe or ingredient shows as a product; it keeps
  // its type (and lines and units) unless another tile is picked.
  if (!recipeModuleOn() && (p.isRecipe() || p.isIngredient())) m_type = QStringLiteral("product");
  // A stored method is kept as it is. Without one the default goes by m_type, already adjusted
  // above: a recipe shown as a product while its module is off gets "QUANTITY", while a service
  // that is not weighted gets "NONE".
  if (!p.trackingMethod.isEmpty()) {
    m_trackingMethod = p.trackingMethod;
  } else {
    m_trackingMethod =
        m_type == QLatin1String("product") || p.isWeighted ? QStringLiteral("QUANTITY") : QStringLiteral("NONE");
  }
  m_hasServiceCharge = p.hasServiceCharge;
  m_serviceSection->setOn(p.hasServiceCharge);
  m_ingredientUnit = p.ingredientUnit.value_or(IngredientUnit{});
  m_lines = p.recipeIngredients;
  m_isWeighted = p.isWeighted;
  m_isActive = p.isActive;
  // A real change of the switch runs its toggled handler, which sets m_isActive to the same value
  // and renders; m_prefilling keeps that from counting as an edit.
  if (auto* sw = WidgetLookup::find<AppSwitch>(this, QStringLiteral("statusSwitch"))) sw->setChecked(p.isActive);
  // Called last with the text from before the replacement, so the section can compare it with the
  // new one.
  m_warranty->textReplaced(warrantyBefore);
}

// Used on opening and by the retry button. It takes a QPointer because the page can be closed
// while the request is running, so self is tested again before the page is touched.
QCoro::Task<> ProductCreateScreen::loadById(QPointer<ProductCreateScreen> self, QString id) {
  if (!self) co_return;
  self->m_body->setCurrentWidget(self->m_loading);
  const std::shared_ptr<ProductRepository> repository = self->m_container.readShared(productRepositoryProvider);
  try {
    QCoro::Task<ProductModel> request = repository->getProductById(id);
    const ProductModel loaded = co_await std::move(request);
    if (!self) co_return;
    // Set before render is called: as long as an edit has no record, render keeps to the loading
    // or error page and never shows the form.
    self->m_record = loaded;
    self->m_prefilling = true;
    self->fill(loaded);
    // buildForm ran without a record in this case, so the discount section opened blank and gets
    // its values now.
    self->m_discount->setValues(discountStart(loaded));
    self->m_tracking->initUnitState(loaded.isWeighted && self->scaleAvailable());
    self->m_prefilling = false;
    // The form now equals the stored item, so there is nothing to lose on leaving.
    self->m_guard->setHasUnsavedChanges(false);
    self->render();
  } catch (const std::exception& e) {
    if (!self) co_return;
    self->m_errorText->setText(ProductNotifier::errorTextOf(e));
    // render leaves this page in place while the record is missing, so a provider change cannot
    // turn the error back into a loading ring. Only a retry does.
    self->m_body->setCurrentWidget(self->m_error);
  }
}

// Called from the field callbacks; does nothing while code is filling the form.
void ProductCreateScreen::edited() {
  if (m_prefilling) return;
  m_guard->setHasUnsavedChanges(true);
}

void ProductCreateScreen::setType(const QString& type) {
  // A tap on the current type does nothing.
  if (type == m_type) return;
  // Sets a type the user picked apart from one that fill chose for display. formInput passes it
  // on, so a recipe shown as a product can keep its real type.
  m_typeChosen = true;
  // A preset key is no unit of the other types: the default unit comes back.
  if (m_type == QLatin1String("ingredient") && IngredientConversionSection::isPresetKey(m_unit->text().trimmed()))
    m_unit->setText(m_isWeighted && scaleAvailable() ? QStringLiteral("kg") : QStringLiteral("pcs"));
  m_type = type;
  // Services start untracked and products by quantity. Recipes and ingredients keep the method
  // that was set before.
  if (type == QLatin1String("service")) m_trackingMethod = QStringLiteral("NONE");
  if (type == QLatin1String("product")) m_trackingMethod = QStringLiteral("QUANTITY");
  edited();
  render();
}

void ProductCreateScreen::setCategory(std::optional<QString> id) {
  m_categoryId = std::move(id);
  edited();
  render();
}

// Switching on sets the unit to "kg", replaces "SERIALIZED" or "NONE" by "QUANTITY" and asks for a
// PLU code if the field is blank; a code already there is kept. Switching off changes the flag
// alone and leaves unit, tracking and code as they are.
void ProductCreateScreen::onWeightedToggled(bool on) {
  m_isWeighted = on;
  if (on) {
    m_unit->setText(QStringLiteral("kg"));
    if (m_trackingMethod == QLatin1String("SERIALIZED") || m_trackingMethod == QLatin1String("NONE"))
      m_trackingMethod = QStringLiteral("QUANTITY");
    if (m_plu->text().trimmed().isEmpty())
      runDetached(fetchNextPlu(QPointer<ProductCreateScreen>(this)), "ProductForm.autoPlu");
  }
  edited();
  render();
}

// The recipe's ingredient names and the sheet's choices come from every
// ingredient item, active or not, page by page, not from the shared list (which
// holds the last fetch's page and filters).
QCoro::Task<> ProductCreateScreen::loadIngredients(QPointer<ProductCreateScreen> self) {
  if (!self) co_return;
  // Raised before the first wait, because render starts this load whenever the items are missing
  // and the flag is down; a render during the load would otherwise start another.
  self->m_loadingIngredients = true;
  const std::shared_ptr<ProductRepository> repository = self->m_container.readShared(productRepositoryProvider);
  QList<ProductModel> all;
  try {
    // Stops at an empty page or at the last page by the result's own count. With 250 ingredients
    // at 100 a page, pages 1, 2 and 3 are read; with none, the first empty page ends it.
    for (int page = 1;; ++page) {
      ProductPageQuery query;
      query.page = page;
      query.limit = 100;
      query.type = QStringLiteral("ingredient");
      query.isActive = QStringLiteral("all");
      query.forceRemote = true;
      QCoro::Task<ProductPaginationResult> request = repository->getProductsPaginated(query);
      const ProductPaginationResult result = co_await std::move(request);
      if (!self) co_return;
      all.append(result.items);
      if (result.items.isEmpty() || page >= result.pageCount) break;
    }
    // Stored only when all pages are in, so a failure halfway never leaves a partial list that
    // looks complete.
    self->m_ingredientItems = all;
  } catch (const std::exception& e) {
    if (!self) co_return;
    // No retry by itself: the rows keep their quantities and read as loading.
    AppToast::showError(ProductNotifier::errorTextOf(e).trimmed());
    // m_loadingIngredients stays raised here, which is what keeps render from asking again.
    co_return;
  }
  self->m_loadingIngredients = false;
  self->render();
}

QCoro::Task<> ProductCreateScreen::fetchNextPlu(QPointer<ProductCreateScreen> self) {
  // One request at a time: the weighted switch and the section's button can both ask, and the
  // second call ends here while the first is running.
  if (!self || self->m_fetchingPlu) co_return;
  self->m_fetchingPlu = true;
  // Drawn at once so the scale section learns that a fetch is under way; it is drawn again with
  // the flag down when the answer is in.
  self->render();
  QCoro::Task<NextPluCode> request = self->m_container.read(productProvider).getNextPluCode();
  const NextPluCode next = co_await std::move(request);
  if (!self) co_return;
  self->m_fetchingPlu = false;
  if (next.code) {
    // Counts as an edit, since the text change goes through the same handler as typing.
    self->m_plu->setText(*next.code);
  } else {
    // A made-up code may be in use: the field stays as it was.
    AppToast::showError(next.errorMessage.isEmpty() ? QStringLiteral("Could not fetch the next PLU code.")
                                                    : next.errorMessage);
  }
  self->render();
}

void ProductCreateScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutColumns();
}

void ProductCreateScreen::layoutColumns() {
  // A resize event may arrive before buildForm has made the columns.
  if (!m_columns) return;
  const bool wide = ResponsiveUtils::getDeviceType(this) != DeviceType::mobile;
  m_wide = wide;
  // The same two cards are turned, not rebuilt, so texts and focus survive a resize. On a narrow
  // page they are stacked and lose their titles, borders and inner margins.
  m_columns->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  m_firstTitle->setVisible(wide);
  m_secondTitle->setVisible(wide);
  const QString frame =
      wide ? QStringLiteral("QFrame#formCard { border: 1px solid %1; border-radius: 14px; background: %2; }")
                 .arg(PanelParts::neutralBorder(m_dark).name(), PanelParts::surface(m_dark).name())
           : QStringLiteral("QFrame#formCard { border: none; background: transparent; }");
  for (QWidget* w : {m_first, m_second}) {
    w->setStyleSheet(frame);
    // The cast holds because buildForm gives each card a QVBoxLayout.
    static_cast<QVBoxLayout*>(w->layout())
        ->setContentsMargins(wide ? 18 : 0, wide ? 16 : 0, wide ? 18 : 0, wide ? 16 : 0);
  }
}

// Brings the widgets in line with the page's state and the providers, and may be called at any
// time after construction has made them. The pages are tried in order: no permission, an edit
// still without its record, then the form. An early return leaves the form's widgets as they were.
void ProductCreateScreen::render() {
  const bool allowed = m_container.read(
      featureProvider(isEdit() ? QStringLiteral("products_update") : QStringLiteral("products_create")));
  m_appBar->setVisible(allowed);
  if (!allowed) {
    m_body->setCurrentWidget(m_denied);
    return;
  }
  if (isEdit() && !m_record) {
    // An error page is left up until loadById runs again; any other page gives way to loading.
    if (m_body->currentWidget() != m_error) m_body->setCurrentWidget(m_loading);
    return;
  }
  m_body->setCurrentWidget(m_form);
  m_statusTitle->setText(m_isActive ? QStringLiteral("Product Status: Active")
                                    : QStringLiteral("Product Status: Inactive"));
  m_statusLine->setText(
      m_isActive ? QStringLiteral("Active products are visible in POS and available for sales invoices.")
                 : QStringLiteral("Inactive products are hidden from POS and cannot be added to new invoices."));
  PanelParts::showWhen(m_recipeTiles, recipeModuleOn());
  for (QPushButton* tile : m_tiles) {
    const bool on = tile->property("type").toString() == m_type;
    // The chosen tile gets a thicker brand border, bold text and a one-tenth tint; the rest get a
    // fully transparent fill. The tint is written as HexArgb because the plain colour name would
    // drop its alpha.
    QColor tint = Tokens::light().brand;
    tint.setAlphaF(on ? 0.1 : 0.0);
    tile->setStyleSheet(QStringLiteral("QPushButton { border: %1px solid %2; border-radius: 10px; color: %3; "
                                       "background: %4; font-weight: %5; }")
                            .arg(on ? 2 : 1)
                            .arg((on ? Tokens::light().brand : PanelParts::neutralBorder(m_dark)).name(),
                                 (on ? Tokens::light().brand : PanelParts::strongText(m_dark)).name(),
                                 tint.name(QColor::HexArgb))
                            .arg(on ? 700 : 400));
  }
  const bool product = m_type == QLatin1String("product");
  PanelParts::showWhen(m_price, m_type != QLatin1String("ingredient"));
  PanelParts::showWhen(m_discount, m_type != QLatin1String("ingredient") &&
                                       m_container.read(featureProvider(QStringLiteral("product_discounts"))));
  m_discount->setPriceText(m_price->text());
  // Offered for products and services only, and only when the business setting allows it.
  PanelParts::showWhen(m_warranty, warrantyAvailable() && (product || m_type == QLatin1String("service")));
  PanelParts::showWhen(m_serviceSection, serviceChargeGranted());
  PanelParts::showWhen(m_preparation, m_type == QLatin1String("recipe"));
  PanelParts::showWhen(m_ingredient, m_type == QLatin1String("ingredient"));
  const bool recipe = m_type == QLatin1String("recipe");
  PanelParts::showWhen(m_recipe, recipe);
  if (recipe && !m_ingredientItems && !m_loadingIngredients)
    runDetached(loadIngredients(QPointer<ProductCreateScreen>(this)), "ProductForm.ingredients");
  // Called for other types too, and before the items have come; an unset list is different from an
  // empty one, which would mean that there are no ingredients.
  m_recipe->update(m_lines, m_ingredientItems);
  m_ingredient->update(
      {m_ingredientUnit.purchaseUnit, m_ingredientUnit.storageUnit, m_ingredientUnit.conversionFactor});
  // The scale section needs both the product type and the scale settings. m_isWeighted is not
  // cleared when it is hidden, so the tracking section below is given the flag combined with
  // scaleAvailable.
  const bool scale = product && scaleAvailable();
  PanelParts::showWhen(m_scale, scale);
  if (scale) {
    m_scale->update(m_isWeighted, m_fetchingPlu, m_name->text(), m_price->text(),
                    CurrencyUtils::getSymbol(currencyCode()), m_record ? m_record->pluCode : QString());
  }
  PanelParts::showWhen(m_tracking, product);
  m_tracking->update(m_trackingMethod, m_isWeighted && scaleAvailable(), m_trackingMethod != QLatin1String("NONE"));
  m_category->update(m_categoryId, m_container.read(categoryProvider).state().categories);

  // Saving state and error text come from the shared provider, not from save, so the button,
  // banner and overlay follow the provider's status.
  const ProductState& state = m_container.read(productProvider).state();
  const bool submitting = state.status == ProductStatus::submitting;
  const QString error = state.status == ProductStatus::error ? state.errorMessage.value_or(QString()) : QString();
  m_banner->setText(error);
  PanelParts::showWhen(m_banner, !error.isEmpty());
  m_save->setEnabled(!submitting);
  m_save->setLoading(submitting);
  // While saving nothing on the form can be changed or sent again.
  static_cast<QScrollArea*>(m_form)->widget()->setEnabled(!submitting);
  PanelParts::showWhen(m_overlay, submitting);
  // Moved in front of its siblings in m_body, the form page among them, or it could lie beneath
  // the form.
  if (submitting) m_overlay->raise();
}

void ProductCreateScreen::submitForm() {
  bool ok = true;
  // validate stands before ok in the condition, so it runs even after an earlier failure and each
  // bad field shows its message at once. Fields hidden for the current type are skipped, so they
  // cannot block a save with an error nobody sees; the name is checked in any case.
  for (CustomTextField* f : {m_name, m_price, m_plu, m_serviceCharge}) {
    if (f->isVisibleTo(this) || f == m_name) ok = f->validate() && ok;
  }
  // Both discounts are checked, each with its own type.
  if (m_discount->isVisibleTo(this)) ok = m_discount->validate() && ok;
  if (!ok) {
    FormUtils::scrollToFirstError(m_form);
    return;
  }
  runDetached(save(QPointer<ProductCreateScreen>(this)), "ProductForm.save");
}

// Collects raw texts and flags without parsing them; ProductFormRecord turns them into the record
// to send. The values of hidden sections are included, and the shown flags tell which sections
// were available.
ProductFormInput ProductCreateScreen::formInput() const {
  ProductFormInput f;
  f.record = m_record;
  f.type = m_type;
  f.typeChosen = m_typeChosen;
  f.scaleShown = scaleAvailable();
  f.serviceChargeShown = serviceChargeGranted();
  f.warrantyShown = warrantyAvailable();
  f.discountsShown = m_container.read(featureProvider(QStringLiteral("product_discounts")));
  f.name = m_name->text();
  f.sku = m_sku->text();
  f.barcode = m_barcode->text();
  f.priceText = m_price->text();
  f.description = m_desc->text();
  f.trackingMethod = m_trackingMethod;
  f.unitText = m_unit->text();
  f.reorderText = m_reorder->text();
  f.categoryId = m_categoryId;
  f.warrantyText = m_warrantyText->text();
  f.isWeighted = m_isWeighted;
  f.pluText = m_plu->text();
  f.hasServiceCharge = m_hasServiceCharge;
  f.serviceChargeText = m_serviceCharge->text();
  const DiscountValues& dv = m_discount->values();
  f.cashDiscountText = dv.cashText;
  f.cashDiscountType = dv.cashType;
  f.cardDiscountText = dv.cardText;
  f.cardDiscountType = dv.cardType;
  f.ingredientUnit = m_ingredientUnit;
  f.recipeLines = m_lines;
  f.preparationText = m_preparation->text();
  f.isActive = m_isActive;
  return f;
}

QCoro::Task<> ProductCreateScreen::save(QPointer<ProductCreateScreen> self) {
  if (!self) co_return;
  // Used only up to the wait. After it the page may be gone, so the code goes back to testing
  // self.
  ProductCreateScreen& s = *self;
  const ProductFormInput form = s.formInput();
  ProductNotifier& notifier = s.m_container.read(productProvider);
  bool done = false;
  std::optional<ProductModel> created;
  // Creating yields the new product, and its presence means success; editing yields a plain yes or
  // no. Both end in done, so the steps below are shared.
  if (!s.isEdit()) {
    QCoro::Task<std::optional<ProductModel>> request = notifier.addProduct(ProductFormRecord::newProduct(form));
    created = co_await std::move(request);
    done = created.has_value();
  } else {
    const QString id = *s.m_productId;
    QCoro::Task<bool> request = notifier.editProduct(id, form.isActive, ProductFormRecord::edit(form));
    done = co_await std::move(request);
  }
  // On failure the page stays open with its texts and its unsaved mark, and render shows the error
  // if the provider holds one.
  if (!self || !done) co_return;
  // The list beneath reloads its first page with the filters it holds.
  const ProductState& held = notifier.state();
  // The filters are copied one by one, so a filter added to ProductFilters must be added here too,
  // or the reload would run without it.
  ProductFilters f;
  f.search = held.search;
  f.type = held.type;
  f.categoryId = held.categoryId;
  f.stockStatus = held.stockStatus;
  f.isWeighted = held.isWeighted;
  f.hasDiscount = held.hasDiscount;
  f.locationId = held.locationId;
  f.activeStatus = held.activeStatus;
  // Not waited for: the page closes while the list is still loading, and a reload that fails does
  // not undo the save.
  runDetached(notifier.fetchProducts(f), "ProductForm.reload");
  AppToast::showSuccess(self->isEdit() ? QStringLiteral("Catalog item updated successfully.")
                                       : QStringLiteral("Catalog item created successfully."));
  // Cleared before the pop, so the guard holds no unsaved changes when the page is left.
  self->m_guard->setHasUnsavedChanges(false);
  if (created) {
    // A new item is handed to whoever opened the page, as a ProductModel inside std::any. An edit
    // returns nothing, so a caller must allow for an empty result.
    self->m_router.pop(std::any(*created));
  } else {
    self->m_router.pop();
  }
}
