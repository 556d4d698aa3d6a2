/*
 * Drives the office dialog through its public calls and its widgets, using temporary folders of
 * saved statements, and checks what it writes, reports and shows. Each test makes its own input
 * files with saveStatement or saveDeclarationFile. It then builds the dialog with a
 * RecordingMessages sink and the temporary folder as the working folder, and adds inputs before
 * calling the write, show or export methods. Messages the dialog raises are read back from the
 * sink's shown list, and its answers list supplies replies, so no test waits on a modal box. The
 * report text and named child widgets are the other outputs checked.
 */
#include "quillet/app/OfficeDialog.h"

#include "quillet/DeclarationFile.h"
#include "quillet/RecordText.h"
#include "quillet/Settings.h"
#include "quillet/office/RegisterDatabase.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace quillet;
using namespace Qt::StringLiterals;

namespace {

// Writes a minimal statement that varies only in surname and fill date, with one income amount so
// the file holds real data; returns false if saving fails.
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
    void showsTheRegisterAndWhoHasNotHandedIn();
    void asksBeforePublishingAnUnknownCountry();
};

void TestOfficeDialog::everyControlIsNamedAndReachable()
{
    RecordingMessages messages;
    app::OfficeDialog dialog(messages, QDir::tempPath());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (const char* name :
        { "statementList", "addFilesButton", "addFolderButton", "removeButton", "registerButton",
            "publishButton", "compareButton", "reportView", "registerLocationButton", "registerFilter",
            "showRegisterButton", "staffButton", "registerTable", "openStatementButton", "exportButton" }) {
        // Reached from the keyboard, and named for a screen reader.
        QWidget* w = dialog.findChild<QWidget*>(QString::fromLatin1(name));
        // The bitwise test passes both TabFocus and StrongFocus, since StrongFocus contains the
        // TabFocus bit; a missing widget fails with its object name as the message.
        QVERIFY2(w && !w->accessibleName().isEmpty() && (w->focusPolicy() & Qt::TabFocus), name);
    }
    // Without statements, a command asks for them instead of opening a file dialog.
    QTest::mouseClick(dialog.findChild<QAbstractButton*>(u"publishButton"_s), Qt::LeftButton);
    // Comparing with a one-entry list also rules out any second message after the request for
    // statements.
    QCOMPARE(messages.texts(), QStringList { u"Добавьте справки: файлы .qlt или папки с ними."_s });
}

void TestOfficeDialog::writesWhatTheCommandsWrite()
{
    QTemporaryDir dir;
    // Two year folders each get a statement for the same person, so the comparison below has a
    // statement in each year to set side by side.
    const QString thisYear = dir.filePath(u"2010"_s);
    const QString lastYear = dir.filePath(u"2009"_s);
    QVERIFY(QDir().mkpath(thisYear) && QDir().mkpath(lastYear));
    QVERIFY(saveStatement(QDir(thisYear).filePath(u"a.qlt"_s), u"Иванов"_s, u"20.04.2010"_s));
    QVERIFY(saveStatement(QDir(lastYear).filePath(u"a.qlt"_s), u"Иванов"_s, u"20.04.2009"_s));
    // A file in the input folder that is not a statement, which the report must name as skipped.
    QFile notes(QDir(thisYear).filePath(u"notes.txt"_s));
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("hello") == 5);
    notes.close();

    RecordingMessages messages;
    app::OfficeDialog dialog(messages, dir.path());
    // The same folder given twice is kept once, as inputs() shows.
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
    // An .xlsx workbook is a ZIP archive, and every ZIP file starts with the two bytes PK.
    QCOMPARE(written.read(2), "PK"_ba);

    QVERIFY(dialog.writeComparison(lastYear, dir.filePath(u"changes.csv"_s)));
    // None of the three successful writes raised a message.
    QVERIFY(messages.shown.isEmpty());
    // A file that cannot be written is told, and the dialog says nothing was written.
    QVERIFY(!dialog.writeRegister(dir.filePath(u"missing/register.xlsx"_s)));
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.shown[0].text.contains(u"Не удалось создать файл"_s));
    // The earlier writes put lines with this word in the report, so their absence shows that each
    // command replaces the report text instead of adding to it.
    QVERIFY(!dialog.reportText().contains(u"Записано"_s));
}

void TestOfficeDialog::showsTheRegisterAndWhoHasNotHandedIn()
{
    // Петров's statement was read without its section 3: the register in the working folder
    // knows, and the dialog shows it so; the staff list names who has not handed in.
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"2010"_s);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(saveStatement(QDir(folder).filePath(u"ivanov.qlt"_s), u"Иванов"_s, u"20.04.2010"_s));
    // The second person is built by hand, so that a register reading can be made with one section
    // left out.
    Declaration petrov;
    petrov.title.surname = u"Петров"_s;
    petrov.title.firstName = u"Иван"_s;
    petrov.title.patronymic = u"Иванович"_s;
    petrov.title.birthDate = u"02.02.1970"_s;
    petrov.title.fillDate = u"21.04.2010"_s;
    const SystemInfo system { u"Linux"_s, QString() };
    office::StatementReading reading;
    // Every section line except Accounts goes into the reading, so the register holds this
    // statement with the accounts section not read.
    for (Section section : kAllSections)
        if (section != Section::Accounts)
            reading.lines[size_t(section)] = writeSectionLine(section, petrov, system);
    {
        Result<std::unique_ptr<office::RegisterDatabase>> reg = office::RegisterDatabase::open(
            office::parseRegisterLocation(dir.filePath(u"register.sqlite"_s)).value());
        QVERIFY(reg.ok());
        const Result<office::RecordOutcome> recorded = reg.value()->record(reading);
        QVERIFY(recorded.ok());
        const QString file = QDir(folder).filePath(u"petrov.qlt"_s);
        QVERIFY(saveDeclarationFile(file, petrov, system).ok());
        QVERIFY(reg.value()
                    ->noteFile(recorded.value().statement, declarationFileContent(petrov, system), file)
                    .ok());
    }
    const QString staff = dir.filePath(u"staff.csv"_s);
    QFile list(staff);
    QVERIFY(list.open(QIODevice::WriteOnly));
    // A semicolon-separated staff list with a header row; the third person has no statement in any
    // folder.
    list.write(u"ФИО;Должность\nИванов Иван Иванович;советник\nПетров Иван Иванович;консультант\n"
               "Кузнецов Иван Иванович;референт\n"_s.toUtf8());
    list.close();

    RecordingMessages messages;
    app::OfficeDialog dialog(messages, dir.path());
    QString opened;
    dialog.setStatementOpener([&](const QString& path) { opened = path; });
    dialog.addInputs({ folder });
    QVERIFY(dialog.showRegister());
    // Collects one column's cell texts row by row, found by title; an unknown title gives an empty
    // list, and value() gives an empty cell for a short row.
    const auto column = [&](const QString& title) {
        QStringList texts;
        const ReportTable& t = dialog.shownTable();
        for (qsizetype c = 0; c < t.columns.size(); ++c)
            if (t.columns[c].title == title)
                for (const ReportRow& row : t.rows)
                    texts.append(row.cells.value(c).text);
        return texts;
    };
    // The first row is complete; the second lacks section 3, so its account count is also shown as
    // not read.
    QCOMPARE(column(u"Все разделы"_s), (QStringList { u"да"_s, u"нет: 3 не считан"_s }));
    QCOMPARE(column(u"Счетов"_s), (QStringList { u"0"_s, u"не считан"_s }));

    // Loading the staff list adds a status column with one row per listed person: handed in,
    // incomplete, or not handed in.
    QVERIFY(dialog.loadStaff(staff, 2009));
    QCOMPARE(column(u"Справка"_s), (QStringList { u"сдана"_s, u"неполная"_s, u"не сдана"_s }));
    // For reporting year 2009 the caption states the publication deadline in the following year.
    QVERIFY2(dialog.findChild<QLabel*>(u"registerCaption"_s)
                 ->text()
                 .contains(u"срок публикации на сайте — 24.05.2010"_s),
        qPrintable(dialog.findChild<QLabel*>(u"registerCaption"_s)->text()));
    // Who has not handed in, chosen from the keyboard.
    auto* filter = dialog.findChild<QComboBox*>(u"registerFilter"_s);
    filter->setFocus();
    // One step down from the first entry selects the filter for those who have not handed in, and
    // Return commits it.
    QTest::keyClick(filter, Qt::Key_Down);
    QTest::keyClick(filter, Qt::Key_Return);
    QCOMPARE(filter->currentText(), u"не сдали"_s);
    // The table is shown again after the filter change, and now holds only the person with no
    // statement.
    QVERIFY(dialog.showRegister());
    QCOMPARE(column(u"ФИО"_s), QStringList { u"Кузнецов Иван Иванович"_s });
    const QString csv = dir.filePath(u"missing.csv"_s);
    // The export writes the filtered table that is on screen.
    QVERIFY(dialog.exportShownTable(csv));
    QFile exported(csv);
    QVERIFY(exported.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(exported.readAll()).contains(u"Кузнецов Иван Иванович"_s));

    // A row of the statements opens its file in the window.
    filter->setCurrentIndex(0);
    QVERIFY(dialog.showRegister());
    // The row index starts at zero, so 1 opens the second row's file through the opener set above.
    QVERIFY(dialog.openStatement(1));
    QCOMPARE(opened, QDir(folder).filePath(u"petrov.qlt"_s));
    QVERIFY(messages.shown.isEmpty());

    // Where the register is, kept for the next time; a server's password never shown.
    QVERIFY(dialog.setRegisterLocation(u"postgresql://kadry:secret@db/register"_s));
    QCOMPARE(readRegisterLocation(dir.path()), u"postgresql://kadry:secret@db/register"_s);
    const QString shown = dialog.findChild<QLabel*>(u"registerLocationLabel"_s)->text();
    QVERIFY2(shown.contains(u"postgresql://kadry@db/register"_s) && !shown.contains(u"secret"_s),
        qPrintable(shown));
}

void TestOfficeDialog::asksBeforePublishingAnUnknownCountry()
{
    QTemporaryDir dir;
    Declaration d;
    d.title.surname = u"Иванов"_s;
    d.title.firstName = u"Иван"_s;
    d.title.birthDate = u"01.02.1970"_s;
    d.title.fillDate = u"20.04.2010"_s;
    // An address with no country in it, so the dialog cannot tell the object's country.
    d.realEstate.addObject(
        RealEstateKind::Flat, { u"Квартира"_s, u"индивидуальная"_s, u"ул. Ленина, 5"_s, u"40"_s });
    QVERIFY(bool(saveDeclarationFile(dir.filePath(u"a.qlt"_s), d, { u"Linux"_s, QString() })));
    RecordingMessages messages;
    app::OfficeDialog dialog(messages, dir.path());
    dialog.addInputs({ dir.filePath(u"a.qlt"_s) });
    const QString page = dir.filePath(u"site.html"_s);
    // Declined: nothing is written, and the object is named in the dialog.
    QVERIFY(!dialog.writePublished(page));
    QVERIFY(!QFile::exists(page));
    QCOMPARE(messages.shown.size(), 1);
    // The count is 1, matching the single object added above.
    QVERIFY(messages.shown[0].text.contains(u"Страна не определена по адресу у объектов: 1"_s));
    QVERIFY2(
        dialog.reportText().contains(u"раздел 2.1, строка 1, страна"_s), qPrintable(dialog.reportText()));
    // Agreed: written with the words that say so.
    messages.answers = { MessageAnswer::Yes };
    QVERIFY(dialog.writePublished(page));
    QFile written(page);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The written page states that the country is not given.
    QVERIFY(QString::fromUtf8(written.readAll()).contains(u"страна не указана"_s));
}

QTEST_MAIN(TestOfficeDialog)
#include "tst_officedialog.moc"
