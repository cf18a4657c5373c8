/*
 * Turns asset paths into bytes for the PDF documents. load asks the font table first and reads the
 * system file it names, and a path the table does not hold goes to drawIcon, which paints one of
 * six icons and encodes it as PNG. templateFace sorts a template's family name into a kind of
 * face, and templateFontAsset turns that kind into a path that load accepts. The two lookup tables
 * are built on first use, but the bytes are not kept, so each load reads or draws again.
 */
#include "shared/utils/pdf/documents/pdf_assets.h"

#include "core/theme/theme_colors.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// The font table copies these two prefixes when it is first built, so that first call has to come
// after this file's constants are initialised, not from another file's static initialiser.
const QString kNoto = QStringLiteral("/usr/share/fonts/truetype/noto/");
const QString kLiberation = QStringLiteral("/usr/share/fonts/truetype/liberation2/");

// Asset path -> the shipped file that stands for it.
const QHash<QString, QString>& fontTable() {
  // The keys have to match, letter for letter, the constants in PdfAssets and the paths
  // templateFontAsset builds. A font path without an entry gets an empty file name, so load would
  // treat it as an icon and return nothing.
  static const QHash<QString, QString> table{
      {QStringLiteral("assets/fonts/Inter-Regular.ttf"),
       QStringLiteral("/usr/share/fonts/opentype/inter/Inter-Regular.otf")},
      {QStringLiteral("assets/fonts/Inter-Bold.ttf"), QStringLiteral("/usr/share/fonts/opentype/inter/Inter-Bold.otf")},
      // Poppins and Satoshi are geometric sans faces: Noto Sans.
      {QStringLiteral("assets/fonts/Poppins-Regular.ttf"), kNoto + QStringLiteral("NotoSans-Regular.ttf")},
      {QStringLiteral("assets/fonts/Poppins-Bold.ttf"), kNoto + QStringLiteral("NotoSans-Bold.ttf")},
      {QStringLiteral("assets/fonts/Satoshi-Regular.ttf"), kNoto + QStringLiteral("NotoSans-Regular.ttf")},
      {QStringLiteral("assets/fonts/Satoshi-Bold.ttf"), kNoto + QStringLiteral("NotoSans-Bold.ttf")},
      // Lora is a serif text face: Noto Serif.
      {QStringLiteral("assets/fonts/Lora-Regular.ttf"), kNoto + QStringLiteral("NotoSerif-Regular.ttf")},
      {QStringLiteral("assets/fonts/Lora-Bold.ttf"), kNoto + QStringLiteral("NotoSerif-Bold.ttf")},
      // Roboto Mono and Courier are monospaced: Liberation Mono.
      {QStringLiteral("assets/fonts/RobotoMono-Regular.ttf"),
       kLiberation + QStringLiteral("LiberationMono-Regular.ttf")},
      {QStringLiteral("assets/fonts/RobotoMono-Bold.ttf"), kLiberation + QStringLiteral("LiberationMono-Bold.ttf")},
      {QStringLiteral("pdf/Courier"), kLiberation + QStringLiteral("LiberationMono-Regular.ttf")},
      {QStringLiteral("pdf/Courier-Bold"), kLiberation + QStringLiteral("LiberationMono-Bold.ttf")},
      // Helvetica: Liberation Sans, metric-compatible.
      {QStringLiteral("pdf/Helvetica"), kLiberation + QStringLiteral("LiberationSans-Regular.ttf")},
      {QStringLiteral("pdf/Helvetica-Bold"), kLiberation + QStringLiteral("LiberationSans-Bold.ttf")},
      // Times: Liberation Serif, metric-compatible.
      {QStringLiteral("pdf/Times-Roman"), kLiberation + QStringLiteral("LiberationSerif-Regular.ttf")},
      {QStringLiteral("pdf/Times-Bold"), kLiberation + QStringLiteral("LiberationSerif-Bold.ttf")},
      {QStringLiteral("assets/fonts/NotoSansSinhala-Regular.ttf"),
       kNoto + QStringLiteral("NotoSansSinhala-Regular.ttf")},
      {QStringLiteral("assets/fonts/NotoSansTamil-Regular.ttf"), kNoto + QStringLiteral("NotoSansTamil-Regular.ttf")},
  };
  return table;
}

// A round 64-pixel icon in the network's colour with its mark in white.
QByteArray drawIcon(const QString& path) {
  // The mark is UTF-8 text, since two of the entries lie outside Latin-1; it is decoded with
  // fromUtf8 when drawn.
  struct Look {
    QColor colour;
    const char* mark;
  };
  static const QHash<QString, Look> looks{
      {QStringLiteral("assets/images/facebook-logo.png"), {ThemeColors::Social::kFacebook, "f"}},
      {QStringLiteral("assets/images/Instagram_icon.png"), {ThemeColors::Social::kInstagram, "ig"}},
      {QStringLiteral("assets/images/tiktok-logo.png"), {ThemeColors::Social::kTikTok, "t"}},
      {QStringLiteral("assets/images/Youtube_logo.png"), {ThemeColors::Social::kYouTube, "\u25B6"}},
      {QStringLiteral("assets/images/WhatsApp_icon.png"), {ThemeColors::Social::kWhatsApp, "w"}},
      {QStringLiteral("assets/images/call_logo.png"), {ThemeColors::Social::kCall, "\u260E"}},
  };
  const auto it = looks.constFind(path);
  // An unknown path gives empty bytes, which load turns into "no such asset".
  if (it == looks.constEnd()) return {};
  QImage img(64, 64, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  {
    // The painter has its own block so that it is destroyed, and painting on the image has ended,
    // before the image is saved below.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(it->colour);
    // The circle runs from 2 to 62, which leaves a clear margin of two pixels so the smoothed edge
    // is not cut off by the image border.
    p.drawEllipse(QRectF(2, 2, 60, 60));
    QFont f;
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    // Text is drawn with the pen, which was switched off above to keep an outline off the circle,
    // so it has to be set again here.
    p.setPen(ThemeColors::kOnAccent);
    // The rectangle is 62 high, not 64, so the mark is centred at y = 31, one pixel above the
    // circle's centre at 32.
    p.drawText(QRectF(0, 0, 64, 62), Qt::AlignCenter, QString::fromUtf8(it->mark));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

namespace {

// The name of a template's own font ("Poppins" for "poppins"), or empty.
QString ownFontName(const QString& fontFamily) {
  // The whole name must match, in any letter case: "POPPINS" is found, "Poppins Light" is not. The
  // spelling returned goes into the asset path, and the table lookup is case-sensitive.
  const QString family = fontFamily.toLower();
  if (family == QLatin1String("poppins")) return QStringLiteral("Poppins");
  if (family == QLatin1String("lora")) return QStringLiteral("Lora");
  if (family == QLatin1String("satoshi")) return QStringLiteral("Satoshi");
  if (family == QLatin1String("robotomono")) return QStringLiteral("RobotoMono");
  return {};
}

}  // namespace

PdfAssets::TemplateFace PdfAssets::templateFace(const QString& fontFamily) {
  const QString family = fontFamily.toLower();
  // The standard faces are matched by a part of the name, so "Courier New" counts as courier. The
  // template's own fonts are tried after them, and an empty or unknown name ends as core.
  if (family.contains(QLatin1String("times")) || family.contains(QLatin1String("serif"))) return TemplateFace::times;
  if (family.contains(QLatin1String("courier")) || family.contains(QLatin1String("monospace"))) {
    return TemplateFace::courier;
  }
  return ownFontName(fontFamily).isEmpty() ? TemplateFace::core : TemplateFace::own;
}

// For example "LORA" in bold is an own font, gives "assets/fonts/Lora-Bold.ttf", and the table
// reads that from NotoSerif-Bold.ttf.
QString PdfAssets::templateFontAsset(const QString& fontFamily, bool bold) {
  switch (templateFace(fontFamily)) {
    case TemplateFace::times:
      return QString::fromLatin1(bold ? kTimesBold : kTimesRoman);
    case TemplateFace::courier:
      return QString::fromLatin1(bold ? kCourierBold : kCourier);
    case TemplateFace::own:
      return QStringLiteral("assets/fonts/%1-%2.ttf").arg(ownFontName(fontFamily), bold ? "Bold" : "Regular");
    case TemplateFace::core:
      break;
  }
  return QString::fromLatin1(bold ? kInterBold : kInterRegular);
}

// These paths must equal the keys in drawIcon and the ones pdfdoc::socials looks its icons up by;
// a path changed in one place alone loses its icon.
QStringList PdfAssets::socialIcons() {
  return {QStringLiteral("assets/images/facebook-logo.png"), QStringLiteral("assets/images/Instagram_icon.png"),
          QStringLiteral("assets/images/tiktok-logo.png"),   QStringLiteral("assets/images/Youtube_logo.png"),
          QStringLiteral("assets/images/WhatsApp_icon.png"), QStringLiteral("assets/images/call_logo.png")};
}

QString PdfAssets::fontFile(const QString& assetPath) { return fontTable().value(assetPath); }

std::optional<QByteArray> PdfAssets::load(const QString& assetPath) {
  // Once the table knows the path the answer is settled here: a font file that is missing or empty
  // gives nothing and does not fall through to the icons.
  if (const QString file = fontFile(assetPath); !file.isEmpty()) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = f.readAll();
    if (bytes.isEmpty()) return std::nullopt;
    return bytes;
  }
  QByteArray icon = drawIcon(assetPath);
  if (icon.isEmpty()) return std::nullopt;
  return icon;
}
