/*
 * Shows the page where barcode stickers are queued, previewed and sent to the printer. The queue,
 * the roll layout, the shop header and the import flag live in barcodePrintProvider: the controls
 * write to it, and render() draws the page again from its state. Codes enter the queue by typing
 * or scanning, from the loaded catalogue, or from an Excel file. The constructor builds the cards
 * first and only then listens to the provider, because render() touches widgets from all of them.
 * Picking, importing and printing are coroutines that may outlast the page, so they check for it,
 * or do without it, after each wait.
 */
#include "features/products/presentation/screens/barcode_print_center_screen.h"

#include "features/products/domain/services/barcode_label_pdf_builder.h"
#include "features/products/presentation/providers/barcode_print_provider.h"
#include "features/products/presentation/providers/product_provider.h"
#include "features/products/presentation/widgets/barcode_print_center/barcode_queue_view.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/providers/plugin_call.h"
#include "core/providers/plugin_registry_provider.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/card.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/scrolled_page.h"
#include "core/widgets/segmented_control.h"
#include "engine/plugin_registrar.h"
#include "file_open_dialog/file_open_dialog_plugin.h"
#include "shared/widgets/share_calls.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Shared by the list and the delegate's size hint; the offsets in paint() are laid out for this
// height.
constexpr int kCatalogueRowHeight = 60;
// Below this page width the parts of the heading and entry rows are stacked.
constexpr int kNarrowWidth = 720;

// Takes the barcode, else the sku, else a code made from the id: "64fa12bc90" gives "P-64fa12".
// The catalogue row and the queued item both use it, so the code shown is the code printed.
QString catalogueCode(const ProductModel& product) {
  if (!product.barcode.isEmpty()) return product.barcode;
  if (!product.sku.isEmpty()) return product.sku;
  return QStringLiteral("P-") + product.id.left(6);
}

// Cuts towards zero: 7.9 gives 7 and -0.5 gives 0. Converting a double outside the int range is
// undefined in C++, so the value is first held within two billion either way, which fits a 32-bit
// int; NaN and infinity become 0.
int wholeStock(double stock) {
  if (!std::isfinite(stock)) return 0;
  return static_cast<int>(std::clamp(std::trunc(stock), -2.0e9, 2.0e9));
}

QString modeShort(BarcodeRollMode mode) {
  return mode == BarcodeRollMode::threeUp80mm ? QStringLiteral("3-Up 80mm") : QStringLiteral("1-Up 25mm");
}

// The catalogue sheet's rows: the name over its code and stock, "Add" at the end.
class CatalogueRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Paints the whole row, the "Add" button included. That button is only a picture: choosing the
  // row anywhere does the same.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const ColorTokens t = Tokens::of(option.widget);
    const QRect r = option.rect;
    // The view uses one painter for its rows, so pen, brush and font are put back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & (QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_MouseOver)) {
      painter->fillRect(r, Tokens::withAlpha(t.brand, 0.08));
    }
    // The dividing line sits at the top of a row, and the first row goes without, so none is drawn
    // above the list.
    if (index.row() > 0) painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), t.border);
    // In a 60 high row the button starts 14 below the top. In a row 400 wide from 0, right() is
    // 399, so the button begins at 315 and ends at 390.
    const QRect add(r.right() - 84, r.top() + (r.height() - 32) / 2, 76, 32);
    painter->setPen(Qt::NoPen);
    painter->setBrush(t.brand);
    painter->drawRoundedRect(add, Radius::control, Radius::control);
    LineIcons::paint(*painter, LineIcon::plus, QRectF(add.left() + 10, add.top() + 9, 14, 14), ThemeColors::kOnAccent);
    QFont bold = AppTextStyles::bodyMedium(t.isDark).font();
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(ThemeColors::kOnAccent);
    painter->drawText(add.adjusted(26, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Add"));
    // Leaves 12 on both sides of the text: with the button at 315 the text gets 291, from 12 to
    // 303. In a very narrow row the width stops at 0 instead of turning negative.
    const int textWidth = std::max(0, add.left() - r.left() - 24);
    QFont title = AppTextStyles::bodyLarge(t.isDark).font();
    title.setBold(true);
    painter->setFont(title);
    painter->setPen(t.text);
    const QFontMetrics tm(title);
    painter->drawText(QRect(r.left() + 12, r.top() + 9, textWidth, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      tm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));
    // The second line is placed by the height of the title font, so the two do not overlap when
    // the title font grows.
    const QFont small = AppTextStyles::bodySmall(t.isDark, true).font();
    painter->setFont(small);
    painter->setPen(t.mutedText);
    painter->drawText(QRect(r.left() + 12, r.top() + 11 + tm.height(), textWidth, QFontMetrics(small).height()),
                      Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::UserRole).toString());
    painter->restore();
  }
  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), kCatalogueRowHeight};
  }
};

// Serves a fixed copy of the products in their given order. The sheet returns only a row number,
// so that order must match the list in which openProductSelector looks the row up.
class CatalogueModel : public QAbstractListModel {
 public:
  CatalogueModel(QList<ProductModel> products, QObject* parent)
      : QAbstractListModel(parent), m_products(std::move(products)) {}
  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override {
    // A flat list has no children, so a valid parent has to report 0 rows.
    return parent.isValid() ? 0 : static_cast<int>(m_products.size());
  }
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= m_products.size()) return {};
    const ProductModel& p = m_products.at(index.row());
    const QString line = QStringLiteral("Code: %1 | Stock: %2").arg(catalogueCode(p)).arg(wholeStock(p.stockLevel));
    switch (role) {
      case Qt::DisplayRole:
        return p.name;
      case Qt::UserRole:
        return line;
      // Says in words what the delegate paints, as a screen reader cannot read the painted row.
      case Qt::AccessibleTextRole:
        return p.name + QStringLiteral(", ") + line + QStringLiteral(", Add");
      default:
        return {};
    }
  }

 private:
  QList<ProductModel> m_products;
};

// "Select Catalog Product": closes with the row chosen.
class CatalogueSheet : public SurfacePanel {
 public:
  // The sheet lists the products it is given and loads none itself; with an empty list it says so
  // under the list.
  CatalogueSheet(const QList<ProductModel>& products, bool dark)
      : SurfacePanel(PanelParts::surface(dark), Radius::large, true) {
    setObjectName(QStringLiteral("barcodeCatalogueSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(8);
    column->addWidget(new DragHandle(dark, this), 0, Qt::AlignHCenter);
    column->addLayout(PanelParts::heading(this, QStringLiteral("Select Catalog Product"), QString(), dark));
    column->addWidget(PanelParts::divider(dark, this));
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_list = new FitListView(kCatalogueRowHeight, QStringLiteral("Catalog products"));
    m_list->setObjectName(QStringLiteral("barcodeCatalogueList"));
    m_list->setModel(new CatalogueModel(products, m_list));
    m_list->setItemDelegate(new CatalogueRowDelegate(m_list));
    m_list->setMouseTracking(true);
    // Closes the sheet with the row as its result. The value has to be an int, the type
    // openProductSelector waits for.
    m_list->setOnActivated([this](int row) { OverlayHost::pop(this, row); });
    scroll->setWidget(m_list);
    PanelParts::seeThrough(scroll);
    column->addWidget(scroll, 1);
    if (products.isEmpty()) {
      column->addWidget(PanelParts::label(QStringLiteral("No products loaded"), AppTextStyles::bodyMedium(dark, true),
                                          this, Qt::AlignCenter));
    }
    // Focus given to the sheet goes on to the list, so the arrow keys work without a click.
    setFocusProxy(m_list);
  }

 private:
  FitListView* m_list;
};

// With a queue row current: "+" and "-" change its count, Delete removes it,
// as the row's buttons do.
class QueueKeys : public QObject {
 public:
  // The list is the parent, so the filter goes away together with the list it watches.
  QueueKeys(FitListView* list, BarcodeQueueActions actions)
      : QObject(list), m_list(list), m_actions(std::move(actions)) {}
  // Returning true uses the key up, so the list does not act on it as well; other keys go on to
  // the list.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const int row = m_list->currentIndex().isValid() ? m_list->currentIndex().row() : -1;
    // Without a current row there is nothing to change, so the key is left to the list.
    if (row < 0) return false;
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Plus:
      // On many keyboards plus is Shift with the equals key, so the bare key counts too.
      case Qt::Key_Equal:
        m_actions.increase(row);
        return true;
      case Qt::Key_Minus:
        m_actions.decrease(row);
        return true;
      case Qt::Key_Delete:
      case Qt::Key_Backspace:
        m_actions.remove(row);
        return true;
      default:
        return false;
    }
  }

 private:
  FitListView* m_list;
  BarcodeQueueActions m_actions;
};

}  // namespace

// Builds the page from top to bottom, then the footer, then connects the state. A new card has to
// be built before the listener is set and render() runs.
BarcodePrintCenterScreen::BarcodePrintCenterScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("barcodePrintCenterScreen"));
  // Read once here and used for the colours of the cards built below, so it has to come before
  // them.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  m_appBar = new CustomAppBar(container, {}, this);
  ScrolledPage::Options frame;
  frame.scrollName = QStringLiteral("barcodeCenterScroll");
  frame.margins = QMargins(16, 16, 16, 16);
  frame.spacing = 16;
  const ScrolledPage::Parts parts = ScrolledPage::build(this, m_appBar, frame);
  QWidget* body = parts.body;
  QVBoxLayout* column = parts.column;
  QVBoxLayout* outer = parts.page;
  buildSettingsCard(body, column);
  buildQuickAddRow(body, column);
  buildStickerPreviewSection(body, column);
  buildQueueSection(body, column);
  column->addStretch(1);
  ScrolledPage::finish(parts);

  // The footer stays below the scrolling cards.
  auto* footer = new QWidget(this);
  auto* footerRow = new QHBoxLayout(footer);
  footerRow->setContentsMargins(16, 8, 16, 12);
  AppButtonOptions print;
  print.label = QStringLiteral("Print Labels");
  print.icon = LineIcon::printer;
  print.fullWidth = true;
  // A button handler cannot wait for a coroutine, so the task runs detached under a name that
  // tells where it came from.
  print.onPressed = [this] { runDetached(handlePrintLabels(), "BarcodePrintCenter.print"); };
  m_print = new AppButton(print, footer);
  m_print->setObjectName(QStringLiteral("barcodePrintButton"));
  footerRow->addWidget(m_print);
  outer->addWidget(footer);

  BarcodePrintNotifier& queue = m_container.read(barcodePrintProvider);
  // Filled from the state here and not in render(), so a redraw caused by typing does not write
  // into the field and move the cursor.
  m_header->setText(queue.state().shopHeader);
  // Set only now that all cards exist, because render() uses widgets from each of them.
  m_watch = m_container.listen(barcodePrintProvider, [this] { render(); });
  // Fixes the keyboard order from the top of the page to the print button, since the widgets sit
  // in several nested layouts.
  PanelParts::setTabChain({m_header->lineEdit(), m_single, m_three, m_code->lineEdit(), m_fromCatalog, m_import,
                           m_matchStock, m_allToOne, m_clear, m_queueList, m_print});
  // The first drawing; the listener above covers the later changes.
  render();
}

BarcodePrintCenterScreen::~BarcodePrintCenterScreen() = default;

// Turns the layouts collected in m_turning, which the build methods fill. A page 719 wide stacks
// their parts, one 720 wide puts them side by side.
void BarcodePrintCenterScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Narrow pages stack the rows' parts.
  const auto direction = width() < kNarrowWidth ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
  for (QBoxLayout* layout : m_turning) layout->setDirection(direction);
}

void BarcodePrintCenterScreen::buildSettingsCard(QWidget* parent, QVBoxLayout* column) {
  auto* card = new Card(m_dark, QStringLiteral("barcodeSettingsCard"), parent);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(16, 16, 16, 16);
  col->setSpacing(12);
  CustomTextFieldOptions header;
  header.label = QStringLiteral("Shop Header (Printed at top of sticker)");
  header.hintText = QStringLiteral("e.g. ZENTAVO");
  // Each change of the text goes into the state, from which the preview takes its header.
  header.onChanged = [this](const QString& text) { m_container.read(barcodePrintProvider).setShopHeader(text); };
  m_header = new CustomTextField(header, card);
  m_header->setObjectName(QStringLiteral("barcodeHeaderField"));
  col->addWidget(m_header);

  QWidget* track = SegmentedControl::track(m_dark, card);
  track->setObjectName(QStringLiteral("barcodeRollModeTabs"));
  track->setAccessibleName(QStringLiteral("Roll layout"));
  m_single = SegmentedControl::addSegment(track, QStringLiteral("1-Up Roll\n25\u00D715mm"));
  m_three = SegmentedControl::addSegment(track, QStringLiteral("3-Up (80mm)\n3 \u00D7 25mm"));
  m_single->setAccessibleName(QStringLiteral("1-Up Roll, 25\u00D715mm"));
  m_three->setAccessibleName(QStringLiteral("3-Up (80mm), 3 \u00D7 25mm"));
  // The captions have two lines, so the tabs need more height than a usual button.
  for (QPushButton* tab : {m_single, m_three}) tab->setMinimumHeight(52);
  // A click only sets the mode in the state; render() then marks the tab, so the tabs follow the
  // state whoever changes it.
  connect(m_single, &QPushButton::clicked, this,
          [this] { m_container.read(barcodePrintProvider).setRollMode(BarcodeRollMode::single1Up); });
  connect(m_three, &QPushButton::clicked, this,
          [this] { m_container.read(barcodePrintProvider).setRollMode(BarcodeRollMode::threeUp80mm); });
  col->addWidget(track);
  column->addWidget(card);
}

void BarcodePrintCenterScreen::buildQuickAddRow(QWidget* parent, QVBoxLayout* column) {
  auto* row = new QWidget(parent);
  auto* line = new QBoxLayout(QBoxLayout::LeftToRight, row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  // Registered so that resizeEvent can stack the field over the buttons on a narrow page.
  m_turning << line;
  const ColorTokens& t = Tokens::of(m_dark);
  auto* scanIcon = new QLabel();
  scanIcon->setPixmap(LineIcons::icon(LineIcon::qrScanner, t.mutedText, 20).pixmap(20, 20));
  QPushButton* add = PanelParts::iconButton(LineIcon::plusCircle, QStringLiteral("Add code"), t.brand, 36, 20, nullptr);
  // The button and the Enter key below take the same way into the queue.
  connect(add, &QPushButton::clicked, this, [this] { addCustomCode(); });
  CustomTextFieldOptions code;
  code.hintText = QStringLiteral("Scan or type barcode (e.g. R0010)");
  code.prefixIcon = scanIcon;
  code.suffixIcon = add;
  m_code = new CustomTextField(code, row);
  m_code->setObjectName(QStringLiteral("barcodeCodeField"));
  m_code->lineEdit()->setAccessibleName(QStringLiteral("Barcode to add"));
  // Barcode scanners that act as a keyboard commonly end a code with Enter, so a scan is added
  // without a click.
  connect(m_code->lineEdit(), &QLineEdit::returnPressed, this, [this] { addCustomCode(); });
  line->addWidget(m_code, 1);
  // This inner row is not in m_turning: the two buttons stay beside each other even when the field
  // stands above them.
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(8);
  line->addLayout(buttons);

  AppButtonOptions catalogue;
  catalogue.label = QStringLiteral("From Catalog");
  catalogue.icon = LineIcon::box;
  catalogue.variant = AppButtonVariant::outline;
  catalogue.height = 48;
  catalogue.onPressed = [this] { runDetached(openProductSelector(), "BarcodePrintCenter.catalogue"); };
  m_fromCatalog = new AppButton(catalogue, row);
  m_fromCatalog->setObjectName(QStringLiteral("barcodeFromCatalog"));
  buttons->addWidget(m_fromCatalog);

  AppButtonOptions sheet;
  sheet.label = QStringLiteral("Import Excel");
  sheet.icon = LineIcon::cloudUpload;
  sheet.variant = AppButtonVariant::secondary;
  sheet.height = 48;
  // Starts the same import as the button in the app bar; handleExcelImport turns a second start
  // away while one is running.
  sheet.onPressed = [this] { runDetached(handleExcelImport(), "BarcodePrintCenter.import"); };
  m_import = new AppButton(sheet, row);
  m_import->setObjectName(QStringLiteral("barcodeImportExcel"));
  buttons->addWidget(m_import);
  column->addWidget(row);
}

void BarcodePrintCenterScreen::buildStickerPreviewSection(QWidget* parent, QVBoxLayout* column) {
  auto* card = new Card(m_dark, QStringLiteral("barcodePreviewCard"), parent);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(16, 16, 16, 16);
  col->setSpacing(12);
  auto* head = new QBoxLayout(QBoxLayout::LeftToRight);
  head->setSpacing(8);
  m_turning << head;
  m_previewTitle = PanelParts::label(QString(), AppTextStyles::h3(m_dark), card);
  m_previewTitle->setObjectName(QStringLiteral("barcodePreviewTitle"));
  head->addWidget(m_previewTitle, 1);
  m_previewBadge = new Pill(QString(), Tokens::of(m_dark).brand, card);
  m_previewBadge->setObjectName(QStringLiteral("barcodePreviewBadge"));
  head->addWidget(m_previewBadge, 0, Qt::AlignLeft);
  col->addLayout(head);

  // The large sticker and the strip are both built once, and renderPreview shows the one that
  // suits the roll layout.
  m_bigSticker = new StickerImitation(true, card);
  col->addWidget(m_bigSticker, 0, Qt::AlignHCenter);
  // Three small stickers side by side in a light frame that scrolls sideways.
  auto* strip = new QScrollArea(card);
  strip->setObjectName(QStringLiteral("barcodePreviewStrip"));
  strip->setFrameShape(QFrame::StyledPanel);
  // The strip has a fixed height, so only sideways scrolling is offered when the three stickers do
  // not fit.
  strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  strip->setFixedHeight(84);
  auto* holder = new QWidget();
  auto* rowLayout = new QHBoxLayout(holder);
  rowLayout->setContentsMargins(8, 8, 8, 8);
  rowLayout->setSpacing(6);
  rowLayout->addStretch(1);
  // The count must match the three codes that renderPreview collects, as it fills the stickers by
  // index.
  for (int i = 0; i < 3; ++i) {
    auto* s = new StickerImitation(false, holder);
    rowLayout->addWidget(s);
    m_stickers << s;
  }
  rowLayout->addStretch(1);
  strip->setWidget(holder);
  // Lets the holder grow with the frame, so the stretches at both ends keep the stickers in the
  // middle when there is room.
  strip->setWidgetResizable(true);
  m_smallStrip = strip;
  col->addWidget(strip);
  column->addWidget(card);
}

void BarcodePrintCenterScreen::buildQueueSection(QWidget* parent, QVBoxLayout* column) {
  auto* card = new Card(m_dark, QStringLiteral("barcodeQueueCard"), parent);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(16, 16, 16, 16);
  col->setSpacing(8);
  auto* head = new QBoxLayout(QBoxLayout::LeftToRight);
  head->setSpacing(8);
  m_turning << head;
  m_queueHeading = PanelParts::label(QString(), AppTextStyles::h3(m_dark), card);
  m_queueHeading->setObjectName(QStringLiteral("barcodeQueueHeading"));
  head->addWidget(m_queueHeading, 1);
  const ColorTokens& t = Tokens::of(m_dark);
  m_matchStock = PanelParts::outlinedButton(QStringLiteral("Match Stock"), t.border, t.text, card);
  m_allToOne = PanelParts::outlinedButton(QStringLiteral("All to 1"), t.border, t.text, card);
  m_clear = PanelParts::iconButton(LineIcon::trash, QStringLiteral("Clear Queue"), t.danger, 36, 18, card);
  // The tools change the queue in the state only; heading, rows and the print button follow
  // through render().
  connect(m_matchStock, &QPushButton::clicked, this,
          [this] { m_container.read(barcodePrintProvider).matchStockQuantities(); });
  connect(m_allToOne, &QPushButton::clicked, this, [this] { m_container.read(barcodePrintProvider).resetAllTo1(); });
  connect(m_clear, &QPushButton::clicked, this, [this] { m_container.read(barcodePrintProvider).clearQueue(); });
  auto* tools = new QHBoxLayout();
  tools->setSpacing(8);
  tools->addWidget(m_matchStock);
  tools->addWidget(m_allToOne);
  tools->addStretch(1);
  tools->addWidget(m_clear);
  head->addLayout(tools);
  col->addLayout(head);

  // This notice and the list below share the place, and render() shows one of them.
  m_empty = new QWidget(card);
  auto* empty = new QVBoxLayout(m_empty);
  empty->setContentsMargins(0, 24, 0, 24);
  empty->setSpacing(6);
  auto* icon = new QLabel(m_empty);
  icon->setPixmap(LineIcons::icon(LineIcon::qrScanner, t.mutedText, 40).pixmap(40, 40));
  empty->addWidget(icon, 0, Qt::AlignHCenter);
  empty->addWidget(PanelParts::label(QStringLiteral("No items in print queue"), AppTextStyles::bodyLarge(m_dark),
                                     m_empty, Qt::AlignCenter));
  empty->addWidget(PanelParts::label(QStringLiteral("Scan a code or click \"Import Excel\" to stage stickers."),
                                     AppTextStyles::bodyMedium(m_dark, true), m_empty, Qt::AlignCenter, true));
  col->addWidget(m_empty);

  // Belongs to the page and is created before the delegate, which reads from it.
  m_model = new BarcodeQueueModel(this);
  m_queueList = new FitListView(64, QStringLiteral("Print queue"), card);
  m_queueList->setObjectName(QStringLiteral("barcodeQueueList"));
  m_queueList->setModel(m_model);
  BarcodeQueueActions actions;
  // A row beyond the end of the queue gives an empty code, and a count of 1 below, instead of
  // reading outside the list. Only the upper end is checked, so callers must not pass a negative
  // row; QueueKeys turns those away.
  auto codeAt = [this](int row) { return row < m_model->queue().size() ? m_model->queue().at(row).code : QString(); };
  auto countAt = [this](int row) { return row < m_model->queue().size() ? m_model->queue().at(row).printCount : 1; };
  // The item is named to the provider by its code, not its row. A count of 5 asks for 4, and a
  // count of 1 asks for 0, which updatePrintCount has to deal with.
  actions.decrease = [this, codeAt, countAt](int row) {
    m_container.read(barcodePrintProvider).updatePrintCount(codeAt(row), countAt(row) - 1);
  };
  actions.increase = [this, codeAt, countAt](int row) {
    m_container.read(barcodePrintProvider).updatePrintCount(codeAt(row), countAt(row) + 1);
  };
  actions.remove = [this, codeAt](int row) { m_container.read(barcodePrintProvider).removeItem(codeAt(row)); };
  // The delegate gets the address of the model's own list, not a copy. The model must therefore
  // outlive it and keep its queue in that same object.
  auto* delegate = new BarcodeQueueDelegate(&m_model->queue(), actions, m_queueList);
  m_queueList->setItemDelegate(delegate);
  col->addWidget(m_queueList);
  // The keys get the same actions as the row's buttons, so both change the queue in the same way.
  m_queueList->installEventFilter(new QueueKeys(m_queueList, actions));
  column->addWidget(card);
}

// Returns the stickers of the layout in use: the three small ones, or the large one alone.
QList<StickerImitation*> BarcodePrintCenterScreen::previewStickers() const {
  // isHidden() looks at the strip's own flag. isVisible() would also be false while the page
  // around it is not shown, and the wrong stickers would be returned.
  if (m_smallStrip && !m_smallStrip->isHidden()) return m_stickers;
  return {m_bigSticker};
}

// Draws everything that depends on the state, whatever has changed, so a handler only has to
// change the state. It must not write to the provider itself, or it would set off another drawing.
void BarcodePrintCenterScreen::render() {
  const BarcodePrintState& state = m_container.read(barcodePrintProvider).state();
  const bool three = state.rollMode == BarcodeRollMode::threeUp80mm;
  // In Qt setChecked() does not emit clicked, so marking the tabs here does not lead back into
  // setRollMode.
  m_single->setChecked(!three);
  m_three->setChecked(three);
  renderAppBar(state.isImporting);
  // Compared with what the button shows now, so the label and the turning ring are touched only
  // when an import starts or ends, not at each queue change.
  if (state.isImporting != m_import->isIconBusy()) {
    m_import->setLabel(state.isImporting ? QStringLiteral("Ingesting...") : QStringLiteral("Import Excel"));
    // The kit's turning ring in place of the upload icon, beside the label.
    m_import->setIconBusy(state.isImporting);
  }
  m_import->setEnabled(!state.isImporting);
  renderPreview(state);

  m_queueHeading->setText(
      QStringLiteral("Print Queue (%1 items, %2 stickers)").arg(state.queue.size()).arg(state.totalStickers()));
  const bool empty = state.queue.isEmpty();
  // Matching, resetting and clearing have nothing to work on while the queue is empty.
  for (QPushButton* b : {m_matchStock, m_allToOne, m_clear}) b->setEnabled(!empty);
  PanelParts::showWhen(m_empty, empty);
  PanelParts::showWhen(m_queueList, !empty);
  m_model->setQueue(state.queue);

  const int total = state.totalStickers();
  // With 7 stickers on the wide roll the button reads "Print Labels (7 · 3-Up 80mm)"; below 1 the
  // bracket is left out.
  m_print->setLabel(total < 1
                        ? QStringLiteral("Print Labels")
                        : QStringLiteral("Print Labels (%1 \u00B7 %2)").arg(total).arg(modeShort(state.rollMode)));
  m_print->setEnabled(!empty);
}

void BarcodePrintCenterScreen::renderAppBar(bool importing) {
  // New options replace the bar's button, so this happens only when the import flag has changed
  // and not at each redraw.
  if (m_barImporting == importing) return;
  m_barImporting = importing;
  const QColor colour = PanelParts::strongText(m_dark);
  std::vector<AppBarWidgetBuilder> actions;
  // The flag is captured by value, so the button is built for the state this bar was made for,
  // whenever the bar calls the builder.
  actions.push_back([this, colour, importing]() -> QWidget* {
    QPushButton* b =
        PanelParts::iconButton(LineIcon::cloudUpload, QStringLiteral("Bulk Ingest Excel"), colour, 40, 20, nullptr);
    b->setObjectName(QStringLiteral("barcodeBulkIngest"));
    b->setEnabled(!importing);
    connect(b, &QPushButton::clicked, this, [this] { runDetached(handleExcelImport(), "BarcodePrintCenter.bulk"); });
    return b;
  });
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Barcode Print Center");
  bar.actions = makeAppBarActions(std::move(actions));
  m_appBar->setOptions(bar);
}

// Fills both previews from the head of the queue and shows the one for the roll layout.
void BarcodePrintCenterScreen::renderPreview(const BarcodePrintState& state) {
  const bool three = state.rollMode == BarcodeRollMode::threeUp80mm;
  m_previewTitle->setText(three ? QStringLiteral("Live 80mm Strip Preview (3-Up)")
                                : QStringLiteral("Live 25mm \u00D7 15mm Sticker Preview"));
  m_previewBadge->setText(three ? QStringLiteral("3 Stickers Across (80mm Roll)")
                                : QStringLiteral("1 Sticker per Row (25\u00D715mm Roll)"));
  // An empty header shows the default text in the preview; the state itself keeps the empty one.
  const QString header =
      state.shopHeader.isEmpty() ? QString::fromLatin1(BarcodePrintNotifier::kDefaultHeader) : state.shopHeader;
  // Collects the first three stickers in print order. Two of A and five of B give A, A, B. Places
  // left over get sample codes numbered by position: an empty queue gives R0010, R0011 and R0012,
  // and a single A gives A, R0011, R0012.
  QStringList codes;
  for (const BarcodePrintItem& item : state.queue) {
    // An item with a count of 0 adds nothing, and a large count stops as soon as three codes are
    // there.
    for (int i = 0; i < item.printCount && codes.size() < 3; ++i) codes << item.code;
    if (codes.size() == 3) break;
  }
  while (codes.size() < 3) codes << QStringLiteral("R001") + QString::number(codes.size());
  // The hidden preview is filled too, so it has the right texts as soon as the layout changes.
  m_bigSticker->setTexts(header, codes.first());
  for (int i = 0; i < 3; ++i) m_stickers.at(i)->setTexts(header, codes.at(i));
  PanelParts::showWhen(m_bigSticker, !three);
  PanelParts::showWhen(m_smallStrip, three);
}

void BarcodePrintCenterScreen::addCustomCode() {
  // Trimmed and in capitals, so "r0010 " and "R0010" become the same code; the queue's changes go
  // by code.
  const QString code = m_code->text().trimmed().toUpper();
  if (code.isEmpty()) return;
  BarcodePrintItem item;
  item.code = code;
  item.name = QStringLiteral("Quick Label (") + code + QLatin1Char(')');
  item.category = QStringLiteral("Custom");
  // A typed code is not looked up in the catalogue, so there is no stock to go by and one sticker
  // is queued.
  item.stockQuantity = 0;
  item.printCount = 1;
  m_container.read(barcodePrintProvider).addItem(item);
  // Emptied for the next scan, which would otherwise be added to the end of this code.
  m_code->setText(QString());
}

// Offers the products the shared list holds at this moment, so the choice depends on what was last
// loaded and with which filters.
QCoro::Task<> BarcodePrintCenterScreen::openProductSelector() {
  // The page can be closed while the sheet is open. This pointer then turns null, and it is tested
  // before a member is used again.
  QPointer<BarcodePrintCenterScreen> self(this);
  // A copy, so the row still points at the product that was shown even if the shared list is
  // loaded again while the sheet is open.
  const QList<ProductModel> products = m_container.read(productProvider).state().products;
  OverlayOptions options;
  options.title = QStringLiteral("Select Catalog Product");
  options.heightFactor = 0.7;
  options.minHeightFactor = 0.5;
  options.maxDragHeightFactor = 0.9;
  auto* sheet = new CatalogueSheet(products, m_dark);
  const std::optional<int> row = co_await OverlayHost::showBottomSheet<int>(this, sheet, options);
  // No row means that the sheet was closed without a choice. The page is tested first, because the
  // lines below use its members.
  if (!self || !row || *row < 0 || *row >= products.size()) co_return;
  const ProductModel& product = products.at(*row);
  const int stock = wholeStock(product.stockLevel);
  BarcodePrintItem item;
  item.productId = product.id;
  item.code = catalogueCode(product);
  item.name = product.name;
  item.stockQuantity = stock;
  // One sticker for each piece in stock: a stock of 12 gives 12, while 0 or a negative stock still
  // gives 1.
  item.printCount = std::max(stock, 1);
  m_container.read(barcodePrintProvider).addItem(item);
  AppToast::showSuccess(QStringLiteral("Added ") + item.code + QStringLiteral(" to print queue"));
}

QCoro::Task<> BarcodePrintCenterScreen::handlePrintLabels() {
  // The container outlives the page; the page may go while the roll is made.
  ProviderContainer& container = m_container;
  // Also a copy: queue changes made while the roll is being built do not reach this print.
  const BarcodePrintState state = container.read(barcodePrintProvider).state();
  // The button is disabled for an empty queue, but the method checks for itself and does not rely
  // on that.
  if (state.queue.isEmpty()) {
    AppToast::showError(QStringLiteral("Print queue is empty"));
    co_return;
  }
  try {
    // From here on only locals are used, so the method needs no test whether the page still
    // exists.
    QByteArray pdf = co_await BarcodeLabelPdfBuilder::buildLabels(state.queue, state.rollMode, state.shopHeader);
    PrintingApi* printing = ShareCalls::printing(container);
    // Inside the try as well, so a failure to build the roll and a failure to print end in the
    // same message.
    co_await ShareCalls::printPdf(printing, std::move(pdf), BarcodeLabelPdfBuilder::title(state.rollMode));
  } catch (const std::exception& error) {
    AppToast::showError(QStringLiteral("Print error: ") + ErrorText::userMessage(error));
  }
}

// Has three stages: picking the file, reading it, and handing its bytes to the provider. A failure
// in the first two is reported here; a failed import leaves its text in the state.
QCoro::Task<> BarcodePrintCenterScreen::handleExcelImport() {
  QPointer<BarcodePrintCenterScreen> self(this);
  ProviderContainer& container = m_container;
  // The import can be started from the app bar and from the entry row; while one is running a
  // second start ends here.
  if (container.read(barcodePrintProvider).state().isImporting) co_return;
  QByteArray bytes;
  QString name;
  try {
    PluginRegistry& registry = container.read(pluginRegistryProvider);
    FileOpenDialogApi* dialog = registry.get<FileOpenDialogApi>();
    // Thrown so that a missing dialog takes the same way to a message as a file that cannot be
    // read.
    if (!dialog) throw std::runtime_error("No file dialog is available on this device.");
    // The title and the extensions are locals of the coroutine, so they last until the dialog has
    // answered.
    const std::string title = "Import Excel";
    const std::vector<std::string> extensions{"xlsx", "xls"};
    // Turns the dialog's callback into a future, so the coroutine can wait for the answer without
    // blocking the page.
    QFuture<std::optional<std::string>> answer = pluginCall<std::optional<std::string>>(
        [&](FileOpenDialogApi::PickCallback done) { dialog->openFile(title, extensions, std::move(done)); });
    const std::optional<std::string> path = co_await answer;
    // No path means that the dialog was cancelled, which is no error and ends without a message.
    if (!self || !path || path->empty()) co_return;
    QFile file(QString::fromStdString(*path));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(file.errorString().toStdString());
    bytes = file.readAll();
    // An empty file is still a file: the server says what is wrong with it.
    if (bytes.isNull()) bytes = QByteArray("", 0);
    // Only the name with its extension is handed on, not the folder.
    name = QFileInfo(file).fileName();
  } catch (const std::exception& error) {
    AppToast::showError(QStringLiteral("Error picking file: ") + ErrorText::userMessage(error));
    co_return;
  }
  BarcodePrintNotifier& queue = container.read(barcodePrintProvider);
  const std::optional<QJsonObject> data = co_await queue.importExcelSheet(bytes, name);
  // The entries land in the queue either way; the page tells of it while shown.
  if (!self) co_return;
  // None stands for a failed import; its text is in the state, with a general one in case there is
  // none.
  if (!data) {
    const std::optional<QString> error = container.read(barcodePrintProvider).state().errorMessage;
    AppToast::showError(error ? *error : QStringLiteral("Import failed"));
    co_return;
  }
  // Going through a variant gives text whether the reply holds the count as a number or as a
  // string. If the field is absent, the number is left blank.
  AppToast::showSuccess(QStringLiteral("Imported ") +
                        data->value(QStringLiteral("importedRows")).toVariant().toString() +
                        QStringLiteral(" SKUs into print queue!"));
}
