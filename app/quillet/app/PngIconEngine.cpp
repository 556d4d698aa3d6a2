#include "quillet/app/PngIconEngine.h"

#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>
#include <qdrawutil.h>

#include <algorithm>

namespace quillet::app {

namespace {

// Every picture in the file.
QList<QImage> picturesIn(QImageReader& reader)
{
    QList<QImage> pictures;
    QImage picture;
    while (reader.read(&picture))
        pictures.append(picture);
    return pictures;
}

// One of the pictures Qt's styles carry, read as the PNG it is, without asking the image format
// plugins; kept in the pixmap cache. Null when this Qt has no such picture.
QPixmap qtPicture(const QString& file)
{
    const QString key = QStringLiteral("quillet_qt_") + file;
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    QImageReader png(QStringLiteral(":/qt-project.org/styles/commonstyle/images/") + file, "png");
    png.setAutoDetectImageFormat(false);
    picture = QPixmap::fromImage(png.read());
    if (!picture.isNull())
        QPixmapCache::insert(key, picture);
    return picture;
}

} // namespace

void PngIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    const QPaintDevice* device = painter->device();
    const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
    painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
}

QPixmap PngIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return m_pixmaps.pixmap(size, 1.0, mode, state);
}

QSize PngIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return pixmap(size, mode, state).size();
}

QList<QSize> PngIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return m_pixmaps.availableSizes(mode, state);
}

bool PngIconEngine::isNull()
{
    return m_pixmaps.isNull();
}

void PngIconEngine::addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state)
{
    m_pixmaps.addPixmap(pixmap, mode, state);
}

void PngIconEngine::addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QImageReader png(&file, "png");
    png.setAutoDetectImageFormat(false);
    QList<QImage> pictures = picturesIn(png);
    if (pictures.isEmpty() && file.seek(0)) {
        // Named .png but something else: read as Qt reads any picture.
        QImageReader any(&file);
        pictures = picturesIn(any);
    }
    if (pictures.isEmpty())
        return;
    // Every picture when no size is asked for; otherwise the first of that size, or, when there is
    // none, the file's first picture, which is what Qt's engine draws for it then.
    if (size.isValid()) {
        const auto sized = std::find_if(pictures.cbegin(), pictures.cend(),
            [&size](const QImage& picture) { return picture.size() == size; });
        pictures = { sized != pictures.cend() ? *sized : pictures.constFirst() };
    }
    for (const QImage& picture : std::as_const(pictures))
        m_pixmaps.addPixmap(QPixmap::fromImage(picture), mode, state);
}

QString PngIconEngine::key() const
{
    return QStringLiteral("QuilletPngIconEngine");
}

QIconEngine* PngIconEngine::clone() const
{
    return new PngIconEngine(*this);
}

QPixmap PngIconStyle::standardPixmap(
    StandardPixmap picture, const QStyleOption* option, const QWidget* widget) const
{
    // The theme names Qt's style looks for first, then its own picture.
    struct Fallback {
        StandardPixmap picture;
        const char* themeName;
        const char* otherThemeName;
        const char* file;
    };
    static constexpr Fallback fallbacks[] = {
        { SP_ComputerIcon, "computer", "system", "computer-16.png" },
        { SP_DriveHDIcon, "drive-harddisk", "hdd_unmount", "harddrive-16.png" },
    };
    for (const Fallback& fallback : fallbacks) {
        if (fallback.picture != picture)
            continue;
        const bool themed = QGuiApplication::desktopSettingsAware() && !QIcon::themeName().isEmpty()
            && (QIcon::hasThemeIcon(QString::fromLatin1(fallback.themeName))
                || QIcon::hasThemeIcon(QString::fromLatin1(fallback.otherThemeName)));
        if (themed)
            break;
        if (const QPixmap own = qtPicture(QLatin1String(fallback.file)); !own.isNull())
            return own;
        break;
    }
    return QProxyStyle::standardPixmap(picture, option, widget);
}

void PngIconStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    if (element == PE_FrameGroupBox && baseStyle()->name().compare(u"fusion", Qt::CaseInsensitive) == 0) {
        if (const QPixmap frame = qtPicture(QStringLiteral("fusion_groupbox.png")); !frame.isNull()) {
            // Drawn as "Fusion" draws it: below the title or the check box, if there is one.
            constexpr int kTopMargin = 3;
            const auto* box = qobject_cast<const QGroupBox*>(widget);
            const int top = box && !box->isCheckable() && box->title().isEmpty()
                ? kTopMargin
                : std::max(pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height())
                    + kTopMargin;
            qDrawBorderPixmap(painter, option->rect.adjusted(0, top, 0, 0), QMargins(6, 6, 6, 6), frame);
            return;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QIconEngine* PngIconEnginePlugin::create(const QString& /*fileName: added by QIcon itself*/)
{
    if (qApp->devicePixelRatio() > 1.0)
        return nullptr;
    return new PngIconEngine;
}

} // namespace quillet::app
