#pragma once

// A data table that switches by itself, on every layout, between a table (from
// 700 logical pixels of width on) and a column of cards (narrower). Both forms
// are views over one model of the rows' cell texts.
//
// Table form: a rounded card around the table, which is at least as wide as the
// space minus 8, as high as its rows, and scrolls sideways (MouseHorizontalScroll)
// only when its columns need more room; a
// tinted header row with bold labels; cells of at most two lines, ellipsis
// after, within the column's fixed width or within 0 to 240 pixels, the full
// text as tooltip; a column may add a muted second line under its value, show
// its value as a tinted badge or in a bold accent colour. Card form: one card
// per row, painted by a delegate from the content the caller's mobile item
// builder gives for the row. Either form is as high as its rows and the page
// scrolls it; the widget's height is that of the form shown.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QListView;
class QStackedLayout;
class QTableView;
class DataTableModel;
class MouseHorizontalScroll;

template <class Row>
struct AppDataColumn {
  QString label;
  std::function<QString(const Row&)> valueOf;
  bool numeric = false;
  std::optional<int> width{};
  // A muted line under the value; the cell then shows one line of each.
  std::function<QString(const Row&)> secondLineOf{};
  // The value as a tinted badge in this colour (none: plain text).
  std::function<QColor(const Row&)> badgeColorOf{};
  // The value in bold in this colour, for a figure that should stand out.
  std::function<QColor(const Row&)> accentOf{};
  bool centred = false;
};

// What a row's card in the narrow form shows: a title line, an optional subtitle,
// label/value lines and a text at the end of the title line, optionally with a
// bold figure under it and a chevron for a card that opens something.
struct AppMobileCardContent {
  QString title;
  QString subtitle{};
  QList<std::pair<QString, QString>> fields{};
  QString trailing{};
  // When valid, the trailing text is a tinted badge in this colour.
  QColor trailingBadge{};
  // A bold figure under the trailing text (an amount), one line.
  QString trailingFigure{};
  // The most the trailing column takes (0: as wide as it needs).
  int trailingMaxWidth = 0;
  // The subtitle may take two lines.
  bool twoLineSubtitle = false;
  // A trailing chevron: the card opens something.
  bool chevron = false;
};

// The type-independent part: model, views and the width switch.
class AppDataTableBase : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTableMinWidth = 700;
  static constexpr int kMaxCellWidth = 240;

  struct ColumnSpec {
    QString label;
    bool numeric = false;
    std::optional<int> width;
    bool centred = false;
  };
  // What a cell shows besides its text; empty texts and invalid colours: nothing.
  struct CellLook {
    QString secondLine;
    QColor badge;
    QColor accent;
  };
  // The model's roles for the cell looks.
  enum CellRole { SecondLineRole = Qt::UserRole + 10, BadgeColorRole, AccentColorRole };

  [[nodiscard]] bool showsTable() const;
  [[nodiscard]] QTableView* tableView() const { return m_table; }
  [[nodiscard]] QListView* cardView() const { return m_cards; }
  [[nodiscard]] MouseHorizontalScroll* sidewaysScroller() const { return m_scroll; }
  // The lines a cell shows in the table (at most two, the second elided).
  [[nodiscard]] QStringList shownCellLines(int row, int column) const;

 protected:
  explicit AppDataTableBase(QWidget* parent);
  ~AppDataTableBase() override;
  void setContent(QList<ColumnSpec> columns, QList<QStringList> cells, QList<QList<CellLook>> looks,
                  QList<bool> tappable, QList<AppMobileCardContent> cards);
  virtual void rowTapped(int row) = 0;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void chooseForm();
  void sizeColumns();
  void fitTableHeight();
  void fitCardsHeight();

  DataTableModel* m_model;
  QStackedLayout* m_stack;
  QWidget* m_tablePage;
  QTableView* m_table;
  MouseHorizontalScroll* m_scroll;
  QListView* m_cards;
};

template <class Row>
class AppDataTable : public AppDataTableBase {
 public:
  using MobileItemBuilder = std::function<AppMobileCardContent(const Row& row, int index)>;

  struct Options {
    std::vector<Row> rows;
    std::vector<AppDataColumn<Row>> columns;
    std::function<void(const Row&)> onRowTap{};
    std::function<bool(const Row&)> isRowTappable{};
    // Without one, the card shows the first column as title and the rest as lines.
    MobileItemBuilder mobileItemBuilder{};
  };

  explicit AppDataTable(Options options, QWidget* parent = nullptr) : AppDataTableBase(parent) {
    setOptions(std::move(options));
  }

  [[nodiscard]] const Options& options() const { return m_options; }

  void setOptions(Options options) {
    m_options = std::move(options);
    QList<ColumnSpec> specs;
    for (const auto& c : m_options.columns) specs.append(ColumnSpec{c.label, c.numeric, c.width, c.centred});
    QList<QStringList> cells;
    QList<QList<CellLook>> looks;
    QList<bool> tappable;
    QList<AppMobileCardContent> cards;
    int index = 0;
    for (const Row& row : m_options.rows) {
      QStringList texts;
      QList<CellLook> rowLooks;
      for (const auto& c : m_options.columns) {
        texts << (c.valueOf ? c.valueOf(row) : QString());
        rowLooks << CellLook{c.secondLineOf ? c.secondLineOf(row) : QString(),
                             c.badgeColorOf ? c.badgeColorOf(row) : QColor(), c.accentOf ? c.accentOf(row) : QColor()};
      }
      looks << rowLooks;
      tappable << (m_options.isRowTappable ? m_options.isRowTappable(row) : false);
      if (m_options.mobileItemBuilder) {
        cards << m_options.mobileItemBuilder(row, index);
      } else {
        AppMobileCardContent card;
        card.title = texts.value(0);
        for (int i = 1; i < texts.size(); ++i) card.fields.append({specs[i].label, texts[i]});
        cards << card;
      }
      cells << texts;
      ++index;
    }
    setContent(std::move(specs), std::move(cells), std::move(looks), std::move(tappable), std::move(cards));
  }

 protected:
  void rowTapped(int row) override {
    if (row < 0 || row >= static_cast<int>(m_options.rows.size())) return;
    const Row& r = m_options.rows[static_cast<size_t>(row)];
    if (m_options.isRowTappable && m_options.isRowTappable(r) && m_options.onRowTap) m_options.onRowTap(r);
  }

 private:
  Options m_options;
};
