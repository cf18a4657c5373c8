#pragma once

// The goods received note list's rows: the shared document list model over the
// loaded notes (its row numbers count down from the number loaded, a progress
// row while more pages may come) and the delegate that paints each note as a
// table row on wide windows or as a card on phones.

#include "features/grn/data/models/grn_model.h"

#include "shared/widgets/document_list_model.h"

#include <QDateTime>

#include <memory>

class GrnListModel : public DocumentRecordsModel<GrnModel> {
 public:
  explicit GrnListModel(QObject* parent = nullptr);

  // The loaded notes; the same list repaints in place, a longer one with the
  // same start inserts only the new rows.
  void setNotes(const GrowingList<GrnModel>& notes, bool progressRow) { setRecords(notes, progressRow); }
  [[nodiscard]] int noteCount() const { return recordCount(); }
  [[nodiscard]] const GrnModel& noteAt(int row) const { return recordAt(row); }

 protected:
  [[nodiscard]] QString describe(int row) const override;
};

class GrnRowDelegate : public DocumentRecordDelegate<GrnModel> {
 public:
  explicit GrnRowDelegate(QObject* parent = nullptr);

  // Cards name the receiving location when the business has several.
  void setShowsLocation(bool shows) { m_showsLocation = shows; }

 protected:
  [[nodiscard]] int cardHeightOf(const GrnModel& note) const override;
  void paintCardOf(QPainter& p, const QRect& rect, const GrnModel& note, const DocumentRowPaint& how) const override;
  [[nodiscard]] QString cardTipOf(const GrnModel& note) const override;

 private:
  bool m_showsLocation = false;
};
