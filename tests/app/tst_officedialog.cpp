#include "quillet/app/OfficeDialog.h"

#include "quillet/DeclarationFile.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace quillet;
using namespace Qt::StringLiterals;

namespace {

bool saveStatement(const QString& path, const QString& surname, const QString& fillDate)
{
    Declaration d;
    d.title.surname = surname;
    d.title.firstName = u"Иван"_s;
    d.title.patronymic = u"Иванович"_s;
    d.title.birthDate = u"01.02.1970"_s;
    d.title.workPlace = u"Министерство, советник"_s;
    d.title.fillDate = fillDate;
    d.income.amounts[0] = u"1000"_s;
    return bool(saveDeclarationFile(path, d, { u"Linux"_s, QString() }));
}

} // namespace

class TestOfficeDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyControlIsNamedAndReachable();
    void writesWhatTheCommandsWrite();
};

void TestOfficeDialog::everyControlIsNamedAndReachable()
{
    RecordingMessages messages;
    app::OfficeDialog dialog(messages, QDir::tempPath());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (const char* name : { "statementList", "addFilesButton", "addFolderButton", "removeButton",
             "registerButton", "publishButton", "compareButton", "reportView" }) {
        // Reached from the keyboard, and named for a screen reader.
        QWidget* w = dialog.findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY2(w && !w->accessibleName().isEmpty() && (w->focusPolicy() & Qt::TabFocus), name);
    }
    // Without statements, a command asks for them instead of opening a file dialog.
    QTest::mouseClick(dialog.findChild<QAbstractButton*>(u"publishButton"_s), Qt::LeftButton);
    QCOMPARE(messages.texts(), QStringList { u"Добавьте справки: файлы .qlt или папки с ними."_s });
}

void TestOfficeDialog::writesWhatTheCommandsWrite()
{
    QTemporaryDir dir;
    const QString thisYear = dir.filePath(u"2010"_s);
    const QString lastYear = dir.filePath(u"2009"_s);
    QVERIFY(QDir().mkpath(thisYear) && QDir().mkpath(lastYear));
    QVERIFY(saveStatement(QDir(thisYear).filePath(u"a.qlt"_s), u"Иванов"_s, u"20.04.2010"_s));
    QVERIFY(saveStatement(QDir(lastYear).filePath(u"a.qlt"_s), u"Иванов"_s, u"20.04.2009"_s));
    QFile notes(QDir(thisYear).filePath(u"notes.txt"_s));
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("hello") == 5);
    notes.close();

    RecordingMessages messages;
    app::OfficeDialog dialog(messages, dir.path());
    dialog.addInputs({ thisYear, thisYear });
    QCOMPARE(dialog.inputs(), QStringList { thisYear });

    const QString page = dir.filePath(u"site.html"_s);
    QVERIFY(dialog.writePublished(page));
    QVERIFY(QFile(page).size() > 0);
    // The file that was skipped is named, and where the extract went.
    QVERIFY2(dialog.reportText().contains(u"notes.txt: пропущен: в файле нет данных справки"_s),
        qPrintable(dialog.reportText()));
    QVERIFY(dialog.reportText().contains(u"Записано: "_s + page));

    const QString book = dir.filePath(u"register.xlsx"_s);
    QVERIFY(dialog.writeRegister(book));
    QFile written(book);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.read(2), "PK"_ba);

    QVERIFY(dialog.writeComparison(lastYear, dir.filePath(u"changes.csv"_s)));
    QVERIFY(messages.shown.isEmpty());
    // A file that cannot be written is told, and the dialog says nothing was written.
    QVERIFY(!dialog.writeRegister(dir.filePath(u"missing/register.xlsx"_s)));
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.shown[0].text.contains(u"Не удалось создать файл"_s));
    QVERIFY(!dialog.reportText().contains(u"Записано"_s));
}

QTEST_MAIN(TestOfficeDialog)
#include "tst_officedialog.moc"
