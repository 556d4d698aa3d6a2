/*
 * Checks that the PNG icon engine plugin and PngIconStyle draw exactly what Qt's own engine and
 * the base style draw, and that drawing loads no image format plugin. Pictures come from Qt's
 * built-in common-style resources. Each icon comparison builds the icon twice: once from pixmaps
 * decoded by QImage, and once by file name through QIcon::addFile. The plugin check reads
 * /proc/self/maps, so it must run before any test reads a picture the ordinary way. Where that
 * file cannot be opened, the check passes without showing anything.
 */
#include "quillet/app/PngIconEngine.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QTemporaryDir>
#include <QtPlugin>
#include <QtTest>

Q_IMPORT_PLUGIN(PngIconEnginePlugin)

using quillet::app::PngIconStyle;

namespace {

// Resource folder of Qt's common-style pictures, used as known PNG inputs present in every Qt
// build that has them compiled in.
const QString kQtPictures = QStringLiteral(":/qt-project.org/styles/commonstyle/images/");

// Scans the process's mapped files for a path containing /imageformats/, which appears once a Qt
// image format plugin is loaded; returns false if the maps file cannot be opened.
bool imageFormatPluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("/imageformats/");
}

// One file to add to an icon; an empty size is passed to addFile as it is.
struct Picture {
    QString file;
    QSize size;
    QIcon::Mode mode = QIcon::Normal;
    QIcon::State state = QIcon::Off;
};

// The icon as Qt's own engine holds it: the same pictures, read by Qt and added as pixmaps.
QIcon qtIcon(const QList<Picture>& pictures)
{
    QIcon icon;
    for (const Picture& picture : pictures)
        icon.addPixmap(QPixmap::fromImage(QImage(picture.file)), picture.mode, picture.state);
    return icon;
}

// Builds the same icon by file name, so the installed engine reads the pictures itself instead of
// QImage.
QIcon engineIcon(const QList<Picture>& pictures)
{
    QIcon icon;
    for (const Picture& picture : pictures)
        icon.addFile(picture.file, picture.size, picture.mode, picture.state);
    return icon;
}

// Paints into an image big enough for rect at its offset, so placement is compared too; for
// example rect (3,2,24,24) gives a 27×26 image.
QImage painted(const QIcon& icon, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    QImage image(rect.size() + QSize(rect.x(), rect.y()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, rect, Qt::AlignCenter, mode, state);
    return image;
}

} // namespace

// Needed so QList<Picture> can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(QList<Picture>)

class TestPngIcons : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // First: any picture read before would have loaded the plugins already.
    void drawingLoadsNoImageFormatPlugin();
    void sameGroupBoxesAsQt_data();
    void sameGroupBoxesAsQt();
    void sameIconsAsQt_data();
    void sameIconsAsQt();
    void sameStandardPixmapsAsQt_data();
    void sameStandardPixmapsAsQt();
    void pictureNamedPngButNotOne();
};

void TestPngIcons::initTestCase()
{
    // Set once for the whole run, so every widget and dialog below draws through this style.
    QApplication::setStyle(new PngIconStyle);
}

void TestPngIcons::drawingLoadsNoImageFormatPlugin()
{
    // Slots run in declaration order, and this one is first, so no picture has been read yet.
    QVERIFY(!imageFormatPluginLoaded());

    QGroupBox incomes(QStringLiteral("7. Иные доходы"));
    incomes.resize(300, 120);
    incomes.show();
    QVERIFY(QTest::qWaitForWindowExposed(&incomes));
    incomes.grab();

    QMessageBox question(QMessageBox::Question, QStringLiteral("Внимание"),
        QStringLiteral("Загрузить справку?"), QMessageBox::Yes | QMessageBox::No);
    question.show();
    QVERIFY(QTest::qWaitForWindowExposed(&question));
    question.grab();

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Архив")));
    QFile declaration(folder.filePath(QStringLiteral("справка.qlt")));
    QVERIFY(declaration.open(QIODevice::WriteOnly));
    declaration.close();
    // Qt's own file dialog, not the platform's, so its file icons are drawn by this process.
    QFileDialog files(nullptr, QStringLiteral("Загрузить справку"), folder.path());
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setNameFilters({ QStringLiteral("Все файлы (*)"), QStringLiteral("Справки (*.qlt)") });
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&files));
    auto* list = files.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    QVERIFY(list);
    // Waits for the listing to finish: one subfolder and one file.
    QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 2);
    // The files' icons are asked for as they are listed and drawn.
    QTest::qWait(50);
    files.grab();

    QVERIFY2(
        !imageFormatPluginLoaded(), "an image format plugin was loaded to draw a group box or the dialogs");
}

void TestPngIcons::sameGroupBoxesAsQt_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("checkable");
    QTest::newRow("titled") << QStringLiteral("7. Иные доходы") << false;
    QTest::newRow("untitled") << QString() << false;
    QTest::newRow("checkable") << QStringLiteral("Акции") << true;
}

void TestPngIcons::sameGroupBoxesAsQt()
{
    QFETCH(QString, title);
    QFETCH(bool, checkable);
    const auto drawn = [&](QStyle* style) {
        QGroupBox box(title);
        box.setStyle(style);
        box.setCheckable(checkable);
        box.resize(260, 90);
        return box.grab().toImage();
    };
    PngIconStyle style;
    // The same group box drawn with the icon style and with the style it wraps must give identical
    // pixels.
    QCOMPARE(drawn(&style), drawn(style.baseStyle()));
}

void TestPngIcons::sameIconsAsQt_data()
{
    QTest::addColumn<QList<Picture>>("pictures");
    const auto qt = [](const char* file) -> QString { return kQtPictures + QLatin1String(file); };
    QTest::newRow("one picture, its size not given")
        << QList<Picture> { { qt("standardbutton-ok-32.png"), {} } };
    QTest::newRow("three sizes") << QList<Picture> {
        { qt("standardbutton-ok-16.png"), { 16, 16 } },
        { qt("standardbutton-ok-32.png"), { 32, 32 } },
        { qt("standardbutton-ok-128.png"), { 128, 128 } },
    };
    // Separate pictures for the On state and the Active mode, so mode and state must be matched
    // the way Qt matches them.
    QTest::newRow("off, on and hovered") << QList<Picture> {
        { qt("standardbutton-closetab-16.png"), { 16, 16 } },
        { qt("standardbutton-closetab-down-16.png"), { 16, 16 }, QIcon::Normal, QIcon::On },
        { qt("standardbutton-closetab-hover-16.png"), { 16, 16 }, QIcon::Active, QIcon::Off },
    };
}

void TestPngIcons::sameIconsAsQt()
{
    QFETCH(QList<Picture>, pictures);
    for (const Picture& picture : std::as_const(pictures))
        QVERIFY2(QFile::exists(picture.file), qPrintable(picture.file));
    const QIcon expected = qtIcon(pictures);
    const QIcon actual = engineIcon(pictures);
    QVERIFY(!actual.isNull());

    // All four modes and both states are tried, including ones never added, which both icons must
    // derive the same way.
    for (const QIcon::Mode mode : { QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected }) {
        for (const QIcon::State state : { QIcon::Off, QIcon::On }) {
            const QByteArray where = QByteArray::number(mode) + '/' + QByteArray::number(state);
            QCOMPARE(actual.availableSizes(mode, state), expected.availableSizes(mode, state));
            // Sizes below, between and above the added pictures; 8 and 200 fall outside the 16 to
            // 128 range of the three-size row.
            for (const int side : { 8, 16, 20, 32, 48, 128, 200 }) {
                const QSize size(side, side);
                QCOMPARE(actual.actualSize(size, mode, state), expected.actualSize(size, mode, state));
                QVERIFY2(actual.pixmap(size, mode, state).toImage()
                        == expected.pixmap(size, mode, state).toImage(),
                    QByteArray(where + " at " + QByteArray::number(side)).constData());
            }
            // An offset rectangle also checks where paint() places the picture.
            const QRect rect(3, 2, 24, 24);
            QVERIFY2(painted(actual, rect, mode, state) == painted(expected, rect, mode, state),
                where.constData());
        }
    }
}

void TestPngIcons::sameStandardPixmapsAsQt_data()
{
    QTest::addColumn<int>("picture");
    QTest::newRow("computer") << int(QStyle::SP_ComputerIcon);
    QTest::newRow("hard disk") << int(QStyle::SP_DriveHDIcon);
}

void TestPngIcons::sameStandardPixmapsAsQt()
{
    QFETCH(int, picture);
    PngIconStyle style;
    // Both styles are asked with no option and no widget, so only the style decides the result.
    const QPixmap actual = style.standardPixmap(QStyle::StandardPixmap(picture), nullptr, nullptr);
    QVERIFY(!actual.isNull());
    // What the desktop's style gives, the style this one passes everything else to.
    const QPixmap expected
        = style.baseStyle()->standardPixmap(QStyle::StandardPixmap(picture), nullptr, nullptr);
    QCOMPARE(actual.toImage(), expected.toImage());
}

void TestPngIcons::pictureNamedPngButNotOne()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QImage picture(12, 10, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 40));
    const QString misnamed = folder.filePath(QStringLiteral("picture.png"));
    // Saved in BMP format under a .png name, so the file's contents do not match its extension.
    QVERIFY(picture.save(misnamed, "BMP"));

    const QIcon icon(misnamed);
    QVERIFY(!icon.isNull());
    // The picture still loads, so reading goes by content, not extension; converting to RGB32
    // compares in the format the picture was saved from.
    QCOMPARE(icon.pixmap(QSize(12, 10)).toImage().convertToFormat(QImage::Format_RGB32), picture);
    // A file that does not exist gives a null icon.
    QVERIFY(QIcon(folder.filePath(QStringLiteral("missing.png"))).isNull());
}

QTEST_MAIN(TestPngIcons)
#include "tst_pngicons.moc"
