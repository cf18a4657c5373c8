#pragma once

// The asset files the document PDFs use, by their asset paths ("assets/fonts/...",
// "assets/images/..."). Fonts the documents name but the system does not ship are
// substituted here, and only here, by a shipped family of the same kind; the six
// social icons are drawn by the program.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct PdfAssets {
  static constexpr const char* kInterRegular = "assets/fonts/Inter-Regular.ttf";
  static constexpr const char* kInterBold = "assets/fonts/Inter-Bold.ttf";
  static constexpr const char* kSinhala = "assets/fonts/NotoSansSinhala-Regular.ttf";
  static constexpr const char* kTamil = "assets/fonts/NotoSansTamil-Regular.ttf";
  // The standard PDF faces the templates may name.
  static constexpr const char* kTimesRoman = "pdf/Times-Roman";
  static constexpr const char* kTimesBold = "pdf/Times-Bold";
  static constexpr const char* kCourier = "pdf/Courier";
  static constexpr const char* kCourierBold = "pdf/Courier-Bold";
  static constexpr const char* kHelvetica = "pdf/Helvetica";
  static constexpr const char* kHelveticaBold = "pdf/Helvetica-Bold";

  // The face a template's font family is drawn in: a font of its own (Poppins,
  // Lora, Satoshi, Roboto Mono), a standard face its name asks for (Times or a
  // serif, Courier or a monospace), else the core font.
  enum class TemplateFace { core, times, courier, own };
  static TemplateFace templateFace(const QString& fontFamily);
  // The font asset of a template's family, regular or bold: its own font's, the
  // standard face's or the core font's.
  static QString templateFontAsset(const QString& fontFamily, bool bold);

  // The six social icons, in their order.
  static QStringList socialIcons();

  // The bytes of the asset; none when there is no such asset or it cannot be read.
  static std::optional<QByteArray> load(const QString& assetPath);
  // The file a font asset is read from (the substitution table); empty for others.
  static QString fontFile(const QString& assetPath);
};
