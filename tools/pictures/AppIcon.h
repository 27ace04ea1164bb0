#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QString>

// The program's icon for the desktop: filled outlines on a 256-unit square, written as
// PNG files of every size and as one SVG file from the same outlines.
struct IconLayer {
  QPainterPath path;
  QColor color;
};

constexpr double kAppIconUnits = 256.0;
inline const QString kAppIconName = QStringLiteral("org.ninetone.Ninetone");
// The sizes of the hicolor theme's PNG icons.
const QList<int>& appIconSizes();

QList<IconLayer> appIconLayers();
QImage renderAppIcon(int size);
// The same outlines as SVG text: one path element per layer.
QString appIconSvg();

// Writes ICON_DIR/hicolor/NxN/apps/NAME.png and hicolor/scalable/apps/NAME.svg.
bool writeAppIcons(const QString& iconDir, QString* error);
