#pragma once

// The catalogue's pieces: a report's card (its icon on a tinted square, a
// forward arrow, the title and the description; the whole card opens the
// report) and a category's section (its label and count over a grid of its
// cards, a column per 280 pixels of width, one to four).

#include "features/reports/domain/entities/report_entities.h"

#include "core/widgets/tap_frame.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class ResponsiveGridRow;

struct ReportCard {
  // A card (object name "reportCard") that holds the report's key as its
  // "reportKey" property.
  static TapFrame* create(const ReportDefinition& report, bool isDark, std::function<void()> onTap,
                          QWidget* parent = nullptr);
  [[nodiscard]] static QString keyOf(const QWidget* card);
};

class ReportCategorySection : public QWidget {
 public:
  static constexpr int kCardWidth = 280;

  // Takes the cards over.
  ReportCategorySection(const QString& label, const QList<TapFrame*>& cards, bool isDark, QWidget* parent = nullptr);
  [[nodiscard]] QString heading() const;
  [[nodiscard]] ResponsiveGridRow* grid() const { return m_grid; }

 private:
  QLabel* m_heading = nullptr;
  ResponsiveGridRow* m_grid = nullptr;
};
