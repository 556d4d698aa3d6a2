// The statement's life without the window: the pages are a value the session reads and shows.

#include "SampleDeclarations.h"

#include "quillet/RecordText.h"
#include "quillet/app/StatementSession.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace quillet;

namespace {

// A view that keeps the declaration in a plain field, so the test can set what is shown and read
// back what the session put there. emptied counts calls to startAfresh, which tells a statement
// that was replaced from one that was left alone.
class ShownStatement : public app::StatementView {
public:
    Declaration shown;
    int emptied = 0;

    Declaration declaration() const override { return shown; }
    void setDeclaration(const Declaration& declaration) override { shown = declaration; }
    // Merges the record that was read into the shown declaration in place, so a reading adds to
    // what is shown rather than swapping it out.
    void mergeRead(const RecordContent& content) override { mergeRecord(content, shown); }
    void startAfresh(const Declaration& empty) override
    {
        shown = empty;
        ++emptied;
    }
};

// The order of the members matters. messages and view are declared before env and session, so both
// already exist when env takes messages and session takes env and view in the constructor's
// initializer list.
struct Session {
    // today is pinned to one fixed day so every run sees the same date. The file chooser, printer,
    // preview and scanning hooks are left empty.
    explicit Session(const QString& folder)
        : env {
            .messages = messages,
            .workingDirectory = folder,
            .today = [] { return QDate(2010, 4, 30); },
            .chooseDeclarationFile = {},
            .choosePrinter = {},
            .defaultPrinterName = {},
            .isWriteProtected = {},
            .printStatement = {},
            .showPreview = {},
            .scanStatement = {},
        }
        , session(env, view, nullptr)
    {
        // begin is called only after env and view are in place, before any step of a test.
        session.begin();
    }

    // Lists only the .qlt files directly inside the working folder. For a folder that does not
    // exist the list is empty.
    QStringList files() const { return QDir(env.workingDirectory).entryList({ u"*.qlt"_s }, QDir::Files); }

    RecordingMessages messages;
    ShownStatement view;
    app::WindowEnvironment env;
    app::StatementSession session;
};

// Writes one line per section, in kAllSections order, using the test system info. Index 2 is
// therefore the line of the third section.
QStringList sectionLines(const Declaration& d)
{
    QStringList lines;
    for (Section section : kAllSections)
        lines.append(writeSectionLine(section, d, testing::testSystem()));
    return lines;
}

} // namespace

class TestStatementSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unsavedChangesQuestion_data();
    void unsavedChangesQuestion();
    void readingReplacesTheStatement();

private:
    // A temporary folder that lives as long as the test object. readingReplacesTheStatement uses
    // it as its working folder.
    QTemporaryDir m_dir;
};

void TestStatementSession::unsavedChangesQuestion_data()
{
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<bool>("folderTakesFiles");
    QTest::addColumn<bool>("goesOn"); // the statement makes room for another one
    QTest::addColumn<bool>("written");
    QTest::newRow("yes: written though saving is off") << MessageAnswer::Yes << true << true << true;
    QTest::newRow("no: left unsaved") << MessageAnswer::No << true << true << false;
    QTest::newRow("cancel: stays") << MessageAnswer::Cancel << true << false << false;
    QTest::newRow("yes, but the folder takes no file: stays")
        << MessageAnswer::Yes << false << false << false;
}

void TestStatementSession::unsavedChangesQuestion()
{
    QFETCH(MessageAnswer, answer);
    QFETCH(bool, folderTakesFiles);
    QFETCH(bool, goesOn);
    QFETCH(bool, written);
    QTemporaryDir dir;
    // The missing subfolder is never created, so that session's folder can take no file and a Yes
    // answer cannot be written.
    Session s(folderTakesFiles ? dir.path() : dir.filePath(u"missing"_s));
    // With autosave off nothing is written before the question, so any file found afterwards can
    // only come from the Yes answer.
    s.session.setAutoSaveOff(true);
    s.view.shown = testing::namedDeclaration();
    // The recorded messages reply to the unsaved-changes question with this single answer.
    s.messages.answers = { answer };

    QCOMPARE(s.session.settleUnsavedChanges(true), goesOn);
    QCOMPARE(s.messages.shown.first().text, u"Сохранить изменения в справке?"_s);
    QCOMPARE(s.messages.shown.size(), folderTakesFiles ? 1 : 2); // the second: why it was not written
    // A written statement must be exactly one file, under the automatic name.
    QCOMPARE(s.files(), written ? QStringList { s.session.automaticFileName() } : QStringList());
    QCOMPARE(s.session.hasUnsavedChanges(), !written);
    // The shown declaration is the same whichever answer is given.
    QCOMPARE(s.view.shown, testing::namedDeclaration());
}

void TestStatementSession::readingReplacesTheStatement()
{
    Session s(m_dir.path());
    const Declaration other = testing::namedDeclaration();
    const Declaration read = testing::fullDeclaration();
    s.view.shown = other;

    // Lines of two statements do not belong together: nothing of them is taken.
    QStringList mixed = sectionLines(read);
    // Taking the third line from the other statement makes the lines disagree. The session must
    // refuse the whole reading, leave the view unchanged and unemptied, and explain this in one
    // message.
    mixed[2] = sectionLines(other)[2];
    s.session.takeReading(mixed);
    QCOMPARE(s.view.shown, other);
    QCOMPARE(s.view.emptied, 0);
    QCOMPARE(s.messages.shown.size(), 1);

    // A statement read takes the place of the one shown, and is not saved until it is.
    s.messages.shown.clear();
    // The full, consistent set of lines: the view is emptied once and then filled with what was
    // read.
    s.session.takeReading(sectionLines(read));
    QCOMPARE(s.view.shown, read);
    QCOMPARE(s.view.emptied, 1);
    QVERIFY(s.session.hasUnsavedChanges());
    QVERIFY(s.files().isEmpty());
    // On failure, prints every recorded message text.
    QVERIFY2(s.messages.shown.isEmpty(), qPrintable(s.messages.texts().join(u'\n')));
}

QTEST_MAIN(TestStatementSession)
#include "tst_statementsession.moc"
