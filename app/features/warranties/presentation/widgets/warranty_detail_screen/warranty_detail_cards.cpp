/*
 * Builds the widgets of a warranty claim's detail page: small text lookups, shared rows, links and
 * copy buttons, and the cards made from them. A card function fills the column of a
 * WarrantyDetailInfoCard with the values passed in and hands the result to the parent widget.
 * Cards are drawn once from those values; only the serial source block of the product card listens
 * for later changes and redraws. Links and the repair button push a route on the router as a
 * detached task. The context's router and container are kept as plain pointers, so both must
 * outlive the cards.
 */
#include "features/warranties/presentation/widgets/warranty_detail_screen/warranty_detail_cards.h"

#include "features/products/presentation/providers/product_lookup_providers.h"
#include "features/warranties/presentation/utils/warranty_ui_helpers.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/warranty_colors.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/app_toast.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/progress_ring.h"
#include "session/providers/feature_gates.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Both parameters are taken by value, so the coroutine frame owns its own path and does not depend
// on the click handler that started it. The page's result is awaited and dropped; callers start
// this through runDetached.
QCoro::Task<> warrantyDetailCardsOpen(AppRouter* router, QString path) {
  QCoro::Task<std::any> page = router->push(std::move(path));
  (void)co_await std::move(page);
}

// A row's label: one line, cut with an ellipsis when the row is narrow.
QLabel* warrantyRowLabel(const QString& text, bool dark, QWidget* parent) {
  auto* l = new ElidedLabel(text, parent);
  AppTextStyles::bodyMedium(dark, true).applyTo(l);
  // The tooltip carries the full text, so a label cut by the ellipsis can still be read.
  l->setToolTip(text);
  return l;
}

// The form in which serials are compared: outer blanks and letter case do not count, so " SN-12a "
// and "sn-12A" both give "sn-12a". Blanks inside the text stay, so "SN 12" and "SN12" remain
// different.
QString warrantyDetailCardsKey(const QString& text) { return text.trimmed().toLower(); }

// The title takes the stretch, so the icon keeps its size and the spare width falls to the right
// of the text.
QWidget* warrantyTitleRow(LineIcon icon, const QColor& color, const QString& title, bool dark, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(8);
  h->addWidget(new IconView(icon, color, 20, row));
  h->addWidget(PanelParts::label(title, AppTextStyles::bodyLarge(dark).withWeight(700), row), 1);
  return row;
}

// The serial in a monospace chip.
QLabel* warrantySerialChip(const QString& serial, bool dark, QWidget* parent) {
  Pill::Look look;
  look.radius = 6;
  look.fontWeight = 600;
  QLabel* chip = new Pill(serial, PanelParts::strongText(dark), look, parent);
  // Starts from the chip's current font so that only the family changes and the size and weight
  // stay as the pill set them.
  QFont f = chip->font();
  f.setFamilies({QStringLiteral("monospace")});
  // The style hint lets Qt fall back to another fixed-pitch font where no family is called
  // "monospace".
  f.setStyleHint(QFont::Monospace);
  chip->setFont(f);
  chip->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return chip;
}

// The product card: watches the product's serial records for the unit's inflow GRN.
class WarrantyProductCard : public WarrantyDetailInfoCard {
 public:
  // Only stores the values; nothing is loaded or drawn until watchSource runs. The context is
  // copied into the card because the listener needs its container and router long after the
  // constructor's caller has returned.
  WarrantyProductCard(const WarrantyDetailCardContext& c, const QString& productId, const QString& serial,
                      QWidget* parent)
      : WarrantyDetailInfoCard(c.dark, QStringLiteral("warrantyProductCard"), parent),
        m_context(c),
        m_productId(productId),
        m_serial(serial) {}

  // Adds the source block at the present end of the column and starts listening, so it is called
  // once, after the other rows are in place. The block, its layout and the shown flag are set
  // before listening, because renderSource, which is also the callback, uses all three.
  void watchSource(bool shown) {
    m_source = new QWidget(this);
    m_sourceColumn = new QVBoxLayout(m_source);
    m_sourceColumn->setContentsMargins(0, 0, 0, 0);
    column()->addWidget(m_source);
    m_shown = shown;
    // The records are asked for even when no serial is shown.
    m_records = m_context.container->listen(productSerialsDetailedProvider(m_productId), [this] { renderSource(); });
    // Draws the state at hand at once; the listener then covers the changes that follow.
    renderSource();
  }

 private:
  // Runs at the start and on each notification, and adds to the block according to the state: a
  // ring while loading, the vendor and GRN columns once a record holds the serial, and nothing in
  // the other cases.
  void renderSource() {
    while (QLayoutItem* item = m_sourceColumn->takeAt(0)) {
      if (QWidget* w = item->widget()) w->deleteLater();
      delete item;
    }
    // Stops before the lookup when there is no real serial. An empty serial would otherwise match
    // a blank entry in the records and show a source that does not belong to this unit.
    if (!m_shown) return;
    const bool dark = m_context.dark;
    const auto& state = m_context.container->read(productSerialsDetailedProvider(m_productId)).state();
    if (state.isLoading()) {
      auto* ring = new ProgressRing(QStringLiteral("Loading serial source"), 18, WarrantyColors::kBrand, m_source);
      ring->setFixedSize(18, 18);
      m_sourceColumn->addWidget(ring, 0, Qt::AlignLeft);
      return;
    }
    // A load that ended without a value, such as a failed one, adds nothing here, not even an
    // error text.
    if (!state.hasValue()) return;
    const int at = WarrantyDetailTexts::serialSourceIndex(state.value(), m_serial);
    // No record holds the serial, so there is no source to show; the index must not reach at() as
    // -1.
    if (at < 0) return;
    const WarrantyDetailTexts::SerialSource s = WarrantyDetailTexts::serialSourceOf(state.value().at(at));
    m_sourceColumn->addWidget(PanelParts::divider(dark, m_source));
    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(
        PanelParts::label(QStringLiteral("Supplier / Vendor"), AppTextStyles::bodySmall(dark, true), m_source));
    QLabel* vendor = PanelParts::label(s.vendor, AppTextStyles::bodyMedium(dark).withWeight(600), m_source);
    vendor->setObjectName(QStringLiteral("warrantySourceVendor"));
    left->addWidget(vendor);
    row->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(PanelParts::label(QStringLiteral("Inflow GRN"), AppTextStyles::bodySmall(dark, true), m_source,
                                       Qt::AlignRight));
    // An empty grnId is passed on as an empty path, which makes link return plain text instead of
    // a button. With a grnId of "g7" the path is "/grns/g7".
    QWidget* grn =
        WarrantyDetailParts::link(s.grnNumber, s.grnId.isEmpty() ? QString() : QStringLiteral("/grns/") + s.grnId,
                                  AppTextStyles::bodyMedium(dark).withWeight(600), *m_context.router, m_source);
    grn->setObjectName(QStringLiteral("warrantySourceGrn"));
    // The link button is laid out right to left, and Qt mirrors a plain AlignRight for such a
    // widget. AlignAbsolute keeps it at the right edge.
    right->addWidget(grn, 0, Qt::AlignRight | Qt::AlignAbsolute);
    row->addLayout(right, 1);
    m_sourceColumn->addLayout(row);
  }

  WarrantyDetailCardContext m_context;
  QString m_productId;
  QString m_serial;
  // Whether the card shows a real serial; false keeps renderSource from looking for a source.
  bool m_shown = false;
  // The block that holds the source and parents its widgets. It and its layout stay null until
  // watchSource creates them, and renderSource uses them without a check, so it must not run
  // earlier.
  QWidget* m_source = nullptr;
  QVBoxLayout* m_sourceColumn = nullptr;
  // The callback behind this subscription captures the card, so it must not outlive it. As the
  // last member it is destroyed first, while the fields used by renderSource still exist.
  Subscription m_records;
};

}  // namespace

// --- texts -----------------------------------------------------------------

int WarrantyDetailTexts::serialSourceIndex(const QList<ProductSerialModel>& records, const QString& serial) {
  // Normalises the wanted serial once and returns the position of the first record that lists it.
  // With records holding {A1} and {b2, C3}, the serial " B2" becomes "b2" and gives 1. If two
  // records list the same serial, the earlier one wins; no match gives -1. A blank serial matches
  // a blank entry, so callers rule it out first.
  const QString wanted = warrantyDetailCardsKey(serial);
  for (int i = 0; i < records.size(); ++i) {
    for (const QString& n : records.at(i).serialNumbers) {
      if (warrantyDetailCardsKey(n) == wanted) return i;
    }
  }
  return -1;
}

WarrantyDetailTexts::SerialSource WarrantyDetailTexts::serialSourceOf(const ProductSerialModel& record) {
  SerialSource s;
  // The nested GRN is optional. Without it both texts get a placeholder, so the caller can print
  // them without a check.
  if (record.grn) {
    s.vendor = record.grn->vendorName;
    s.grnNumber = record.grn->grnNumber;
  } else {
    s.vendor = QStringLiteral("Unknown Vendor");
    s.grnNumber = QStringLiteral("Unknown GRN");
  }
  // The record's own GRN id goes before the id of the nested GRN, and an empty one counts as
  // absent: an empty grnId with a nested id "g7" gives "g7". A record with grnId "g9" and no
  // nested GRN reads "Unknown GRN" yet still links to that id. With neither, the id stays empty
  // and the number is shown as plain text.
  if (record.grnId && !record.grnId->isEmpty()) {
    s.grnId = *record.grnId;
  } else if (record.grn) {
    s.grnId = record.grn->id;
  }
  return s;
}

WarrantyDetailTexts::HistoryLook WarrantyDetailTexts::historyLook(const QString& action) {
  // Actions are matched without regard to letter case, so "created" and "CREATED" get the same
  // title, colour and icon.
  const QString a = action.toUpper();
  if (a == QLatin1String("CREATED"))
    return {QStringLiteral("Claim Initiated"), WarrantyColors::kBlue, LineIcon::plusCircle};
  if (a == QLatin1String("UPDATED"))
    return {QStringLiteral("Details Updated"), WarrantyColors::kAmber, LineIcon::pencil};
  if (a == QLatin1String("RESOLVED")) {
    return {QStringLiteral("Claim Resolved"), WarrantyColors::kGreen, LineIcon::shieldCheck};
  }
  if (a == QLatin1String("REJECTED"))
    return {QStringLiteral("Claim Rejected"), WarrantyColors::kRed, LineIcon::clearCircle};
  if (a == QLatin1String("VENDOR_STATUS_UPDATED")) {
    return {QStringLiteral("Supplier Status Updated"), WarrantyColors::kViolet, LineIcon::refresh};
  }
  // An action not listed above still gets a readable entry. The text is taken from the original
  // action, not the upper-cased copy, so "part_sent" becomes "part sent" and keeps its case.
  QString shown = action;
  shown.replace(QLatin1Char('_'), QLatin1Char(' '));
  return {shown, WarrantyColors::kSlate, LineIcon::infoCircle};
}

QString WarrantyDetailTexts::performedBy(const WarrantyHistoryModel& e) {
  // An absent name becomes "Staff". The role is added only when present, in capitals with blanks
  // for underscores: no name and the role "shop_manager" give "Performed by: Staff (SHOP
  // MANAGER)".
  QString text = QStringLiteral("Performed by: ") + e.performedByName.value_or(QStringLiteral("Staff"));
  if (e.performedByRole) {
    QString role = e.performedByRole->toUpper();
    role.replace(QLatin1Char('_'), QLatin1Char(' '));
    text += QStringLiteral(" (") + role + QStringLiteral(")");
  }
  return text;
}

// --- shared pieces ---------------------------------------------------------

QLabel* WarrantyDetailParts::sectionHeader(const QString& title, bool dark, QWidget* parent) {
  QLabel* l = PanelParts::label(title, AppTextStyles::bodySmall(dark, true).withWeight(700), parent);
  l->setObjectName(QStringLiteral("warrantySectionHeader"));
  l->setAccessibleName(title);
  return l;
}

QWidget* WarrantyDetailParts::infoRow(const QString& label, const QString& value, bool dark, QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("warrantyInfoRow"));
  // Label and value are joined into one accessible name, so the row can be read out as a unit.
  row->setAccessibleName(label + QStringLiteral(": ") + value);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 4, 0, 4);
  // The label gets no stretch and sits at the top, so it stays level with the first line when the
  // value is taller. The value takes the remaining width.
  h->addWidget(warrantyRowLabel(label, dark, row), 0, Qt::AlignTop);
  h->addWidget(PanelParts::label(value, AppTextStyles::bodyMedium(dark).withWeight(600), row, Qt::AlignRight, true), 1);
  return row;
}

QWidget* WarrantyDetailParts::pillInfoRow(const QString& label, const QString& value, const QColor& color, bool dark,
                                          QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("warrantyPillRow"));
  row->setAccessibleName(label + QStringLiteral(": ") + value);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 4, 0, 4);
  // Here the label takes the stretch, the reverse of infoRow, so the pill keeps its own width at
  // the right edge.
  h->addWidget(warrantyRowLabel(label, dark, row), 1);
  Pill::Look look;
  look.fontWeight = 600;
  // The bullet is only for the eye; the accessible name above uses the bare value.
  h->addWidget(new Pill(QStringLiteral("\u25CF ") + value, color, look, row));
  return row;
}

QWidget* WarrantyDetailParts::link(const QString& text, const QString& path, const TextStyle& style, AppRouter& router,
                                   QWidget* parent) {
  // The path decides the kind of widget: a label when it is empty, otherwise a button. Callers get
  // a QWidget either way, so they must cast before using anything that belongs to a button. The
  // object name set here tells the two apart, unless the caller replaces it.
  if (path.isEmpty()) {
    QLabel* plain = PanelParts::label(text, style, parent);
    plain->setObjectName(QStringLiteral("warrantyPlainText"));
    return plain;
  }
  QPushButton* b = PanelParts::textButton(text, WarrantyColors::kBrand, parent);
  b->setObjectName(QStringLiteral("warrantyLink"));
  // Only the font is taken from the style; the link's colour is the brand colour passed when the
  // button is made.
  b->setFont(style.font());
  b->setIcon(LineIcons::icon(LineIcon::arrowUpRight, WarrantyColors::kBrand, 14));
  // The arrow after the text; where it is placed, its alignment is absolute.
  b->setLayoutDirection(Qt::RightToLeft);
  b->setAccessibleName(text);
  b->setToolTip(path);
  AppRouter* r = &router;
  // The button is also the context object, so the connection ends with it. The path is copied into
  // the handler, while the router is held as a pointer and must still exist at the time of a
  // click.
  QObject::connect(b, &QPushButton::clicked, b,
                   [r, path] { runDetached(warrantyDetailCardsOpen(r, path), "WarrantyDetail.link"); });
  return b;
}

// Puts a scrolling page into the view and returns its inner widget, which has no layout yet: the
// caller gives it one and adds the cards there.
QWidget* WarrantyDetailParts::scrollingPage(AsyncView* body, const QMargins& margins) {
  auto* scroll = new QScrollArea(body);
  // Makes the page follow the width of the viewport. Without it the page would keep its own width,
  // and with the horizontal bar switched off the overhang could not be reached by a scroll bar.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // the page narrows with the window
  // Made without a parent because setWidget below hands it to the scroll area, which then owns it.
  auto* page = new QWidget;
  auto* outer = new QHBoxLayout(page);
  outer->setContentsMargins(margins);
  auto* content = new QWidget(page);
  // The stretches 1, 100 and 1 leave the content nearly the full width: of 1020 pixels inside the
  // margins it gets 1000, with 10 on each side. If the caller caps the content's width, the two
  // sides share the rest equally and the content stays centred.
  outer->addStretch(1);
  outer->addWidget(content, 100, Qt::AlignTop);
  outer->addStretch(1);
  scroll->setWidget(page);
  PanelParts::seeThrough(scroll);
  body->setContentPage(scroll);
  return content;
}

CustomDropdownField<QString>* WarrantyDetailParts::choiceField(const QString& label,
                                                               const QList<std::pair<QString, QString>>& choices,
                                                               const std::optional<QString>& value,
                                                               std::function<void(const QString&)> changed, bool dark,
                                                               QWidget* parent) {
  CustomDropdownField<QString>::Options o;
  o.label = label;
  o.value = value;
  o.isDark = dark;
  // The first of each pair is the code the field works with, the second the text shown for it.
  for (const auto& [code, text] : choices) o.items.push_back({code, text});
  o.onChanged = std::move(changed);
  auto* field = new CustomDropdownField<QString>(o, parent);
  // By default a combo box asks for the width of its longest entry. This policy with a length of 8
  // asks for about eight characters instead, so a long choice cannot force a narrow page wider.
  field->comboBox()->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  field->comboBox()->setMinimumContentsLength(8);
  return field;
}

QPushButton* WarrantyDetailParts::copyButton(const QString& tooltip, const QString& text, const QString& toast,
                                             bool dark, QWidget* parent) {
  QPushButton* b = PanelParts::iconButton(LineIcon::layers, tooltip, PanelParts::mutedText(dark), 28, 14, parent);
  b->setObjectName(QStringLiteral("warrantyCopy"));
  // The text and the toast are copied into the handler, so the button copies what was current when
  // it was built. A changed value needs a new button.
  QObject::connect(b, &QPushButton::clicked, b, [text, toast] {
    QApplication::clipboard()->setText(text);
    AppToast::showSuccess(toast);
  });
  return b;
}

// The layout is built on the card itself, so whatever is added through column() becomes the card's
// content.
WarrantyDetailInfoCard::WarrantyDetailInfoCard(bool dark, const QString& objectName, QWidget* parent)
    : Card(dark, objectName, parent), m_column(new QVBoxLayout(this)) {
  m_column->setContentsMargins(16, 14, 16, 14);
  m_column->setSpacing(8);
  // Keeps the rows together at the top when the card is made taller than they need, for instance
  // beside a taller neighbour.
  m_column->setAlignment(Qt::AlignTop);
}

// --- cards -----------------------------------------------------------------

QWidget* WarrantyDetailCards::customerCard(const WarrantyDetailCardContext& c, const QString& name,
                                           const QString& phone, const QString& email, const QString& customerId,
                                           QWidget* parent) {
  const bool dark = c.dark;
  auto* card = new WarrantyDetailInfoCard(dark, QStringLiteral("warrantyCustomerCard"), parent);
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  Pill::Look round;
  // Half of the fixed 40 by 40 size set below, which makes the pill a circle. Change the two
  // together.
  round.radius = 20;
  round.fill = 1.0;
  round.background = WarrantyColors::kBrand;
  round.ink = WarrantyColors::kOnFill;
  // The disc shows the first letter of the name in upper case, "shop one" giving "S", and "C" when
  // the name is empty.
  auto* disc =
      new Pill(name.isEmpty() ? QStringLiteral("C") : name.left(1).toUpper(), WarrantyColors::kBrand, round, card);
  disc->setFixedSize(40, 40);
  disc->setAlignment(Qt::AlignCenter);
  row->addWidget(disc, 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(4);
  QWidget* nameView =
      WarrantyDetailParts::link(name, customerId.isEmpty() ? QString() : QStringLiteral("/customers/") + customerId,
                                AppTextStyles::bodyLarge(dark).withWeight(700), *c.router, card);
  // Replaces the general name set by link, and follows the same test of customerId, so the object
  // name tells whether the customer can be opened.
  nameView->setObjectName(customerId.isEmpty() ? QStringLiteral("warrantyCustomerName")
                                               : QStringLiteral("warrantyCustomerLink"));
  col->addWidget(nameView, 0, Qt::AlignLeft | Qt::AlignAbsolute);
  // Adds one contact line with its copy button. The lambda captures by reference, which holds
  // because it is only called within this function.
  const auto contact = [&](LineIcon icon, const QString& value, const QString& tip, const QString& toast,
                           const char* objectName) {
    const QString v = value.trimmed();
    // After trimming, an empty value or exactly "N/A" leaves out the whole line, so there is no
    // button that would copy a placeholder. The trimmed text is what is both shown and copied.
    if (v.isEmpty() || v == QLatin1String("N/A")) return;
    auto* line = new QWidget(card);
    line->setObjectName(QLatin1String(objectName));
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    h->addWidget(new IconView(icon, PanelParts::mutedText(dark), 14, line));
    h->addWidget(PanelParts::label(v, AppTextStyles::bodyMedium(dark, true), line));
    h->addWidget(WarrantyDetailParts::copyButton(tip, v, toast, dark, line));
    h->addStretch(1);
    col->addWidget(line);
  };
  contact(LineIcon::phone, phone, QStringLiteral("Copy Phone"), QStringLiteral("Phone copied"), "warrantyPhoneRow");
  contact(LineIcon::mail, email, QStringLiteral("Copy Email"), QStringLiteral("Email copied"), "warrantyEmailRow");
  row->addLayout(col, 1);
  card->column()->addLayout(row);
  return card;
}

QWidget* WarrantyDetailCards::productCard(const WarrantyDetailCardContext& c, const QString& productId,
                                          const QString& productName, const QString& serial,
                                          const QString& invoiceNumber, const QString& invoiceId, QWidget* parent) {
  const bool dark = c.dark;
  auto* card = new WarrantyProductCard(c, productId, serial, parent);
  auto* title = new QHBoxLayout;
  title->setSpacing(8);
  title->addWidget(new IconView(LineIcon::cube, WarrantyColors::kBrand, 20, card));
  title->addWidget(
      WarrantyDetailParts::link(productName, productId.isEmpty() ? QString() : QStringLiteral("/products/") + productId,
                                AppTextStyles::bodyLarge(dark).withWeight(700), *c.router, card),
      1, Qt::AlignLeft | Qt::AlignAbsolute);
  card->column()->addLayout(title);
  card->column()->addWidget(PanelParts::divider(dark, card));
  // An empty serial and the text "N/A" both count as none. The result decides between the chip
  // with its copy button and a plain "N/A", and is passed to watchSource so that no source is
  // looked up for a placeholder.
  const bool hasSerial = !serial.isEmpty() && serial != QLatin1String("N/A");
  auto* serialRow = new QHBoxLayout;
  serialRow->addWidget(warrantyRowLabel(QStringLiteral("Serial Number"), dark, card), 1);
  if (hasSerial) {
    serialRow->addWidget(warrantySerialChip(serial, dark, card));
    serialRow->addWidget(WarrantyDetailParts::copyButton(QStringLiteral("Copy Serial Number"), serial,
                                                         QStringLiteral("Serial copied"), dark, card));
  } else {
    serialRow->addWidget(
        PanelParts::label(QStringLiteral("N/A"), AppTextStyles::bodyMedium(dark).withWeight(600), card));
  }
  card->column()->addLayout(serialRow);
  auto* invoiceRow = new QHBoxLayout;
  invoiceRow->addWidget(warrantyRowLabel(QStringLiteral("Original Invoice"), dark, card), 1);
  QWidget* invoice = WarrantyDetailParts::link(
      invoiceNumber, invoiceId.isEmpty() ? QString() : QStringLiteral("/invoices/") + invoiceId,
      AppTextStyles::bodyMedium(dark).withWeight(600), *c.router, card);
  // Without an invoice id link returns a label, the cast gives null and the number stays without
  // an underline. Only an invoice that can be opened is underlined.
  if (auto* b = qobject_cast<QPushButton*>(invoice)) {
    QFont f = b->font();
    f.setUnderline(true);
    b->setFont(f);
  }
  invoiceRow->addWidget(invoice);
  card->column()->addLayout(invoiceRow);
  // Called last because watchSource appends its block to the column; any earlier and the source
  // would stand above the serial and invoice rows. It is called without a serial too, with false.
  card->watchSource(hasSerial);
  return card;
}

QWidget* WarrantyDetailCards::defectCard(const WarrantyDetailCardContext& c, const QString& issue, QWidget* parent) {
  auto* card = new WarrantyDetailInfoCard(c.dark, QStringLiteral("warrantyDefectCard"), parent);
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  // Aligned to the top so the icon stays beside the first line of a long description.
  row->addWidget(new IconView(LineIcon::chatBubble, WarrantyColors::kAmber, 20, card), 0, Qt::AlignTop);
  QLabel* text = PanelParts::label(issue, AppTextStyles::bodyMedium(c.dark), card, Qt::AlignLeft, true);
  text->setObjectName(QStringLiteral("warrantyIssueText"));
  row->addWidget(text, 1);
  card->column()->addLayout(row);
  return card;
}

QWidget* WarrantyDetailCards::resolutionCard(const WarrantyDetailCardContext& c, const QString& resolutionType,
                                             const QString& disposition,
                                             const std::optional<QString>& replacementSerial,
                                             const std::optional<QString>& resolvedDate, const QString& notes,
                                             QWidget* parent) {
  namespace H = WarrantyUiHelpers;
  // The resolution type and the custody are shown in every case; the serial, the date and the
  // notes each appear only when given.
  const bool dark = c.dark;
  auto* card = new WarrantyDetailInfoCard(dark, QStringLiteral("warrantyResolutionCard"), parent);
  QVBoxLayout* col = card->column();
  col->addWidget(warrantyTitleRow(LineIcon::shieldCheck, WarrantyColors::kGreen, QStringLiteral("Resolution Details"),
                                  dark, card));
  col->addWidget(PanelParts::divider(dark, card));
  col->addWidget(WarrantyDetailParts::pillInfoRow(QStringLiteral("Resolution Type"),
                                                  H::getResolutionLabel(resolutionType),
                                                  H::getResolutionColor(resolutionType), dark, card));
  col->addWidget(WarrantyDetailParts::pillInfoRow(QStringLiteral("Defective Custody"),
                                                  H::getDispositionLabel(disposition),
                                                  H::getDispositionColor(disposition), dark, card));
  // An absent serial and an empty one are treated alike: no row, so neither an empty chip nor a
  // button that copies nothing.
  if (replacementSerial && !replacementSerial->isEmpty()) {
    auto* row = new QHBoxLayout;
    row->addWidget(warrantyRowLabel(QStringLiteral("Replacement Serial"), dark, card), 1);
    row->addWidget(warrantySerialChip(*replacementSerial, dark, card));
    row->addWidget(WarrantyDetailParts::copyButton(QStringLiteral("Copy Serial Number"), *replacementSerial,
                                                   QStringLiteral("Copied ") + *replacementSerial, dark, card));
    col->addLayout(row);
  }
  // The date is printed exactly as passed in, so any formatting is up to the caller.
  if (resolvedDate)
    col->addWidget(WarrantyDetailParts::infoRow(QStringLiteral("Resolved Date"), *resolvedDate, dark, card));
  // The divider and the heading belong to the notes and are left out with them, so the card does
  // not end in an empty section.
  if (!notes.isEmpty()) {
    col->addWidget(PanelParts::divider(dark, card));
    col->addWidget(PanelParts::label(QStringLiteral("Resolution Notes"),
                                     AppTextStyles::bodySmall(dark, true).withWeight(700), card));
    auto* box = new Card(dark, QStringLiteral("warrantyNotesBox"), card);
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(12, 10, 12, 10);
    inner->addWidget(PanelParts::label(notes, AppTextStyles::bodyMedium(dark), box, Qt::AlignLeft, true));
    col->addWidget(box);
  }
  return card;
}

QWidget* WarrantyDetailCards::repairCard(const WarrantyDetailCardContext& c, const WarrantyClaimModel& claim,
                                         QWidget* parent) {
  namespace H = WarrantyUiHelpers;
  const bool dark = c.dark;
  // A claim can carry a repair id without the repair record itself. The values below therefore
  // have fallbacks: "Linked Ticket", "Assigned" and blue.
  const std::optional<RepairModel>& r = claim.repair;
  const QString ticket = r ? r->repairNumber : QStringLiteral("Linked Ticket");
  const QString status = r ? H::getRepairStatusLabel(r->status) : QStringLiteral("Assigned");
  const QColor statusColor = r ? StatusLooks::colorOf(r->status) : WarrantyColors::kBlue;
  // True only when the repair record is there, so the block under this flag may dereference r
  // without another check.
  const bool outsourced = r && r->isOutsourced;
  auto* card = new WarrantyDetailInfoCard(dark, QStringLiteral("warrantyRepairCard"), parent);
  QVBoxLayout* col = card->column();
  auto* title = new QHBoxLayout;
  title->addWidget(
      warrantyTitleRow(LineIcon::wrench, WarrantyColors::kBrand, QStringLiteral("Linked Repair Job"), dark, card), 1);
  // The title pill is for a real repair number; the placeholder appears only in the row below.
  if (r) {
    Pill::Look look;
    look.fontWeight = 700;
    title->addWidget(new Pill(ticket, WarrantyColors::kBrand, look, card));
  }
  col->addLayout(title);
  col->addWidget(PanelParts::divider(dark, card));
  col->addWidget(WarrantyDetailParts::infoRow(QStringLiteral("Repair Ticket"), ticket, dark, card));
  col->addWidget(WarrantyDetailParts::pillInfoRow(QStringLiteral("Repair Status"), status, statusColor, dark, card));
  col->addWidget(WarrantyDetailParts::infoRow(
      QStringLiteral("Repair Option"),
      outsourced ? QStringLiteral("Outsourced to Vendor") : QStringLiteral("In-House Workshop"), dark, card));
  if (outsourced) {
    // The cost has two decimals and no thousands separator: a symbol "Rs" and a cost of 1500 give
    // "Rs 1500.00".
    col->addWidget(WarrantyDetailParts::infoRow(
        QStringLiteral("Outsource Cost"),
        c.currencySymbol + QLatin1Char(' ') + QString::number(r->outsourceCost, 'f', 2), dark, card));
    if (r->outsourceTrackingNumber && !r->outsourceTrackingNumber->isEmpty()) {
      col->addWidget(
          WarrantyDetailParts::infoRow(QStringLiteral("Tracking Number"), *r->outsourceTrackingNumber, dark, card));
    }
  }
  // The button depends on the claim's repair id and the "repairs" feature, not on the repair
  // record, so without one it reads "View Repair Job (Linked Ticket)". The feature is read once
  // while the card is built; a later change shows only when the card is built again.
  if (claim.repairId && c.container->read(featureProvider(QStringLiteral("repairs")))) {
    QPushButton* open = PanelParts::filledButton(QStringLiteral("View Repair Job (") + ticket + QStringLiteral(")"),
                                                 WarrantyColors::kBrand, card);
    open->setObjectName(QStringLiteral("warrantyViewRepair"));
    QFont f = open->font();
    f.setBold(true);
    open->setFont(f);
    open->setIcon(LineIcons::icon(LineIcon::openInNew, WarrantyColors::kOnFill, 16));
    open->setMinimumHeight(40);
    // The router pointer and the path are copied out first, because c and claim are references
    // that may be gone when the button is clicked.
    AppRouter* router = c.router;
    const QString path = QStringLiteral("/repairs/") + *claim.repairId;
    QObject::connect(open, &QPushButton::clicked, open,
                     [router, path] { runDetached(warrantyDetailCardsOpen(router, path), "WarrantyDetail.repair"); });
    col->addWidget(open);
  }
  return card;
}

QWidget* WarrantyDetailCards::supplierCard(const WarrantyDetailCardContext& c, const QString& supplier,
                                           const QString& status, std::function<void()> update, QWidget* parent) {
  namespace H = WarrantyUiHelpers;
  const bool dark = c.dark;
  auto* card = new WarrantyDetailInfoCard(dark, QStringLiteral("warrantySupplierCard"), parent);
  QVBoxLayout* col = card->column();
  col->addWidget(
      warrantyTitleRow(LineIcon::refresh, WarrantyColors::kTeal, QStringLiteral("Supplier Reimbursement"), dark, card));
  col->addWidget(PanelParts::divider(dark, card));
  col->addWidget(WarrantyDetailParts::infoRow(QStringLiteral("Supplier / Vendor"), supplier, dark, card));
  // The colour is looked up from the text that vendorStatusText gives for the status, not from the
  // label shown in the pill.
  col->addWidget(WarrantyDetailParts::pillInfoRow(
      QStringLiteral("Supplier Claim Status"), H::getVendorStatusLabel(status),
      StatusLooks::colorOfText<VendorClaimStatus>(H::vendorStatusText(status)), dark, card));
  QPushButton* b = PanelParts::outlinedButton(QStringLiteral("Update Supplier Response"), WarrantyColors::kBrand,
                                              WarrantyColors::kBrand, card);
  b->setObjectName(QStringLiteral("warrantyUpdateSupplier"));
  QFont f = b->font();
  f.setBold(true);
  b->setFont(f);
  b->setIcon(LineIcons::icon(LineIcon::pencil, WarrantyColors::kBrand, 16));
  b->setMinimumHeight(40);
  // The callback is moved into the handler and runs once per click. It must hold a function, since
  // calling an empty std::function throws.
  QObject::connect(b, &QPushButton::clicked, b, [update = std::move(update)] { update(); });
  col->addWidget(b);
  return card;
}

QWidget* WarrantyDetailCards::timelineCard(const WarrantyDetailCardContext& c, const WarrantyClaimModel& claim,
                                           QWidget* parent) {
  // With no history there is no timeline at all, not even its header. Callers must check for null
  // before adding the result to a layout.
  if (claim.history.isEmpty()) return nullptr;
  const bool dark = c.dark;
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("warrantyTimeline"));
  auto* outer = new QVBoxLayout(box);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(8);
  outer->addWidget(WarrantyDetailParts::sectionHeader(QStringLiteral("Audit History Timeline"), dark, box));
  auto* card = new WarrantyDetailInfoCard(dark, QStringLiteral("warrantyTimelineCard"), box);
  // With no space between entries and no margins inside them, each connector reaches down to the
  // next entry. The visible gap comes from the bottom margin of the text instead.
  card->column()->setSpacing(0);
  // Entries appear in the order the claim holds them; nothing is sorted here.
  for (int i = 0; i < claim.history.size(); ++i) {
    const WarrantyHistoryModel& e = claim.history.at(i);
    const WarrantyDetailTexts::HistoryLook look = WarrantyDetailTexts::historyLook(e.action);
    auto* entry = new QWidget(card);
    entry->setObjectName(QStringLiteral("warrantyHistoryEntry"));
    entry->setAccessibleName(look.title);
    auto* h = new QHBoxLayout(entry);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    auto* rail = new QVBoxLayout;
    rail->setSpacing(2);
    rail->addWidget(new IconView(look.icon, look.color, 20, entry), 0, Qt::AlignHCenter);
    // The line leads to the next entry, so the last one has none: three entries give two
    // connectors, a single entry gives none.
    if (i + 1 < claim.history.size()) {
      auto* connector = new QWidget(entry);
      connector->setObjectName(QStringLiteral("warrantyConnector"));
      connector->setFixedWidth(2);
      // Only a minimum: the stretch given to the connector below lets it grow with the height of
      // the entry's text.
      connector->setMinimumHeight(24);
      // A plain widget does not paint a background of its own. With this set it fills itself with
      // the palette's Window colour, which is what draws the line.
      connector->setAutoFillBackground(true);
      QPalette p = connector->palette();
      p.setColor(QPalette::Window, PanelParts::neutralBorder(dark));
      connector->setPalette(p);
      rail->addWidget(connector, 1, Qt::AlignHCenter);
    } else {
      // Takes the place of the connector, so the last icon stays at the top of its entry instead
      // of drifting to the middle.
      rail->addStretch(1);
    }
    h->addLayout(rail);
    auto* text = new QVBoxLayout;
    // Keeps 14 pixels between the texts of neighbouring entries. The margin lies inside the entry,
    // so the connector runs through it; the last entry needs none.
    text->setContentsMargins(0, 0, 0, i + 1 < claim.history.size() ? 14 : 0);
    text->setSpacing(2);
    auto* top = new QHBoxLayout;
    QLabel* title =
        PanelParts::label(look.title, AppTextStyles::bodyMedium(dark).withColor(look.color).withWeight(700), entry);
    title->setObjectName(QStringLiteral("warrantyHistoryTitle"));
    top->addWidget(title, 1);
    // The time is converted with toSriLanka before it is formatted, and the pattern is a 12-hour
    // clock with an am/pm mark.
    top->addWidget(PanelParts::label(
        AppDateUtils::formatWith(TimeSyncService::toSriLanka(e.timestamp), QStringLiteral("dd MMM yyyy, hh:mm a")),
        AppTextStyles::bodySmall(dark, true), entry, Qt::AlignRight));
    text->addLayout(top);
    // Without details the line is left out, and the name of the performer follows the title
    // directly.
    if (!e.details.isEmpty()) {
      text->addWidget(PanelParts::label(e.details, AppTextStyles::bodyMedium(dark), entry, Qt::AlignLeft, true));
    }
    QLabel* by = PanelParts::label(WarrantyDetailTexts::performedBy(e), AppTextStyles::bodySmall(dark, true), entry);
    by->setObjectName(QStringLiteral("warrantyPerformedBy"));
    QFont f = by->font();
    f.setItalic(true);
    by->setFont(f);
    text->addWidget(by);
    h->addLayout(text, 1);
    card->column()->addWidget(entry);
  }
  outer->addWidget(card);
  return box;
}
