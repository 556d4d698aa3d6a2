#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QIconEnginePlugin>
#include <QProxyStyle>

namespace quillet::app {

// The icons Qt draws from PNG files (the message boxes' and the file dialog's buttons, the files'
// and folders' icons when no icon theme has them) are read here as PNG, as they are named.
// Qt's own icon engine first asks every image format plugin whether it reads the file, which
// loads all of them with their libraries (TIFF, WebP, MNG, colour management and JPEG) into a
// window that reads no image. The pixmaps are kept in a Qt icon of their own, so that sizes, modes
// and the disabled look are chosen and drawn as Qt chooses and draws them.
class PngIconEngine final : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override;
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine* clone() const override;

private:
    QIcon m_pixmaps;
};

// Offers the engine for "*.png" icons. Built into the program, imported by main().
class PngIconEnginePlugin final : public QIconEnginePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QIconEngineFactoryInterface_iid FILE "PngIconEngine.json")

public:
    // None where a screen is scaled: there the icons are chosen by scale too, which only Qt's own
    // engine does.
    QIconEngine* create(const QString& fileName) override;
};

// The application's style, passing everything to the desktop's, but for the few pictures Qt's style
// loads as plain pictures, for the same reason as the engine above: the file dialog's computer and
// disk when the icon theme has none of its own, and the frame Qt's own "Fusion" style draws round a
// group box (the income page's other incomes).
class PngIconStyle final : public QProxyStyle {
public:
    QPixmap standardPixmap(
        StandardPixmap picture, const QStyleOption* option, const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget) const override;
};

} // namespace quillet::app
