#pragma once

// A flowing PDF document: pages of one size and margins, the body laid out once
// across as many pages as it needs, and on every page a background (behind
// everything, over the whole page) and a footer (at the bottom of the content
// area), both built knowing the page number and the page count.
//
// The body flows top to bottom. A breakable column (a table) may be cut between
// its children; any other block moves whole to the next page when it does not
// fit in the rest of one, and a block taller than a page is cut between its
// lines (never through a line, a picture or a barcode). Page breaks start a new
// page unless the page is still empty.
//
// Rendering runs on plain values (fonts by family, QImage pictures) and may run
// on any thread; renderAsync runs it on a worker.

#include "shared/utils/pdf/pdf_node.h"

#include <QByteArray>
#include <QFuture>
#include <QPageSize>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <functional>
#include <stdexcept>
#include <vector>

class QThreadPool;

namespace pdf {

class RenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Document {
  QPageSize pageSize = QPageSize(QPageSize::A4);
  QMarginsF margins;  // points
  // Document information; empty texts are left out.
  QString title;
  QString author;
  QString creator;
  std::vector<NodePtr> body;
  // The header of a page: (page counted from 1, page count) -> block at the top
  // of the content area, the body below it; none: no header.
  std::function<NodePtr(int page, int count)> header;
  // The footer of a page: (page counted from 1, page count) -> block; none: no footer.
  std::function<NodePtr(int page, int count)> footer;
  // The background of a page, painted first, in points over the whole page.
  std::function<void(QPainter& painter, const QRectF& page, int pageNumber, int pageCount)> background;
};

// The page a document's pages get, in whole points as the writer makes them.
QSizeF pageSizePoints(const QPageSize& size);

// The document's PDF bytes; throws RenderError when the writer fails.
QByteArray render(const Document& document);
// The same on a worker thread; the document is copied into it.
QFuture<QByteArray> renderAsync(Document document);
// The one worker thread documents are laid out and written on. Qt keeps its
// resolved fonts per thread, so a single lasting thread keeps them warm from one
// document to the next, where pooled threads each look every font up again.
QThreadPool* renderPool();

// How many pages the body takes and where each top-level block begins
// (page from 1, y in points from the body's top, below the page header): what
// the layout decided.
struct Placement {
  int page = 0;
  double y = 0.0;
  double height = 0.0;
};
struct Pagination {
  int pageCount = 0;
  std::vector<std::vector<Placement>> blocks;  // per top-level body block, its slices
};
Pagination paginate(const Document& document);

// The glyphs that the layout shapes for a text node laid out in the width: per
// run, the family of the font that draws it and its glyph ids.
struct GlyphRunInfo {
  QString family;
  QVector<quint32> glyphIds;
};
std::vector<GlyphRunInfo> shapedGlyphs(const NodePtr& textNode, double width);

// Paints a node laid out in the width at the painter's origin (also onto a
// picture), and gives the height it took.
double paintNode(QPainter& painter, const NodePtr& node, double width);

}  // namespace pdf
