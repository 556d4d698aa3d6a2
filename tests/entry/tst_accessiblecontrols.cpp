/*
 * Checks that the entry window's text fields and lists answer a screen reader's questions once
 * installAccessibleControls has run. FieldOfKind builds one field of a named kind in a shown
 * window of its own. everyFieldAnswersEveryTextQuery puts every boundary and piece to that field
 * at its start, at its end and one past its end, and collects every wrong answer before failing.
 * pieces checks the free function textPiece against one fixed sentence with known offsets.
 * listReadsItsLabelItemsAndChoice checks that a combo box's accessible name, value, items and text
 * follow its label and its chosen item.
 */
#include "quillet/entry/AccessibleControls.h"
#include "quillet/entry/DateEdit.h"
#include "quillet/entry/LayoutEdit.h"
#include "quillet/entry/MaskEdit.h"
#include "quillet/entry/OtherIncomeFrame.h"

#include "quillet/Messages.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace quillet;
using namespace quillet::entry;
using namespace Qt::StringLiterals;

namespace {

// Six boundaries crossed with the three pieces give eighteen questions for each offset, and so
// fifty-four for each field.
const std::array<QAccessible::TextBoundaryType, 6> kBoundaries { QAccessible::CharBoundary,
    QAccessible::WordBoundary, QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary,
    QAccessible::LineBoundary, QAccessible::NoBoundary };
const std::array<TextPiece, 3> kPieces { TextPiece::Before, TextPiece::At, TextPiece::After };

// One field of every kind the window has, in a window of its own, holding `text`.
struct FieldOfKind {
    // Declared before window, so it is destroyed after the window and the LayoutEdit or DateEdit
    // that was given it.
    RecordingMessages messages;
    QWidget window;
    // Owned through its parent. For the list and amount kinds it is a line edit inside another
    // widget, not a widget made here.
    QLineEdit* field = nullptr;

    // A kind that matches none of the names, such as "line", gets a plain QLineEdit.
    FieldOfKind(const QString& kind, const QString& text)
    {
        auto* layout = new QVBoxLayout(&window);
        if (kind == u"layout"_s) {
            field = new LayoutEdit(messages, &window);
        } else if (kind == u"date"_s) {
            field = new DateEdit(messages, &window);
        } else if (kind == u"birth date"_s) {
            field = new MaskEdit(&window);
        } else if (kind == u"amount"_s) {
            auto* row = new OtherIncomeFrame(&window);
            layout->addWidget(row);
            field = row->amountField();
        } else if (kind == u"list"_s) {
            auto* combo = new QComboBox(&window);
            combo->setEditable(true);
            layout->addWidget(combo);
            field = combo->lineEdit();
        } else if (kind == u"account cell"_s) {
            field = new QLineEdit(&window);
            field->setInputMask(u"99999.999.9.9999.9999999;_"_s);
        } else {
            field = new QLineEdit(&window);
        }
        // Only a field whose parent is the window itself is added here. The combo box's line edit
        // has the combo as its parent and is laid out with it.
        if (field->parentWidget() == &window)
            layout->addWidget(field);
        // A masked field shows more than was set: the account cell shows its unfilled places as
        // '_'. So the test measures displayText, not text.
        field->setText(text);
        window.show();
    }
    // Null when Qt gives the field no accessible interface; the test turns that into a failure.
    QAccessibleTextInterface* text() const
    {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
        return accessible ? accessible->textInterface() : nullptr;
    }
};

} // namespace

class TestAccessibleControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Must run before any field is made, so that the fields' interfaces are the installed ones.
    void initTestCase() { installAccessibleControls(); }
    void everyFieldAnswersEveryTextQuery_data();
    void everyFieldAnswersEveryTextQuery();
    void pieces_data();
    void pieces();
    void listReadsItsLabelItemsAndChoice();
};

void TestAccessibleControls::everyFieldAnswersEveryTextQuery_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("surname") << u"layout"_s << u"Иванов"_s;
    QTest::newRow("empty required field") << u"layout"_s << QString();
    QTest::newRow("fill date") << u"date"_s << u"13.12.2026"_s;
    QTest::newRow("birth date, part typed") << u"birth date"_s << u"01.02.    "_s;
    QTest::newRow("work place") << u"line"_s << u"Отдел кадров. Министерство финансов"_s;
    QTest::newRow("other income amount") << u"amount"_s << u"1500,50"_s;
    QTest::newRow("region list") << u"list"_s << u"Москва"_s;
    QTest::newRow("account number cell") << u"account cell"_s << u"40817810"_s;
}

void TestAccessibleControls::everyFieldAnswersEveryTextQuery()
{
    // A screen reader asks a field for the character, word, sentence or line before, at and after
    // the caret; at the end of the text Qt's own line edit never answered, and the window froze.
    // Every field answers, at its start, its end and past it, with the piece it names.
    QFETCH(QString, kind);
    QFETCH(QString, text);
    const FieldOfKind f(kind, text);
    QAccessibleTextInterface* t = f.text();
    QVERIFY(t);
    const QString shown = f.field->displayText();
    // The count must cover the shown text, mask placeholders included, or a reader stops short of
    // the end.
    const int length = t->characterCount();
    QCOMPARE(length, int(shown.size()));
    QCOMPARE(t->text(0, length), shown);
    // Every question is asked before any answer is judged: a field that never answers is found
    // whatever another one answered.
    QStringList wrong;
    // The start, the end, which is where the caret stands after typing, and one past the end,
    // which has no text.
    for (const int offset : { 0, length, length + 1 })
        for (const QAccessible::TextBoundaryType boundary : kBoundaries)
            for (const TextPiece piece : kPieces) {
                // -2 is a value no answer should leave behind, so an answer that never sets start
                // or end fails the checks below.
                int start = -2;
                int end = -2;
                const QString got = piece == TextPiece::Before
                    ? t->textBeforeOffset(offset, boundary, &start, &end)
                    : piece == TextPiece::At ? t->textAtOffset(offset, boundary, &start, &end)
                                             : t->textAfterOffset(offset, boundary, &start, &end);
                // Past the end, the answer must be empty with -1..-1. Otherwise the range must lie
                // within the text and match the returned text. For At on a non-empty text with a
                // boundary wider than a character, the range must also be non-empty and hold the
                // offset: at 20 in a 20-character text, the word at the offset is 14..20.
                const bool right = offset > length
                    ? got.isEmpty() && start == -1 && end == -1
                    : 0 <= start && start <= end && end <= length && got == shown.mid(start, end - start)
                        && (piece != TextPiece::At || boundary == QAccessible::CharBoundary || length == 0
                            || (start <= offset && offset <= end && start < end));
                if (!right)
                    wrong.append(QStringLiteral("offset %1, boundary %2, piece %3: \"%4\" %5..%6")
                                     .arg(offset)
                                     .arg(int(boundary))
                                     .arg(int(piece))
                                     .arg(got)
                                     .arg(start)
                                     .arg(end));
            }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_s)));
    // The text is one run of attributes: Orca reads a field up to the end of its last run.
    int start = -2;
    int end = -2;
    // Orca reads a field up to the end of its last run of attributes, so this one run must span
    // the whole text.
    t->attributes(0, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(0, length));
}

void TestAccessibleControls::pieces_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("piece");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("start");

    // "Отдел кадров. Иванов": 20 characters, the caret at 0, inside, or at the end (20).
    const int at = int(TextPiece::At);
    const int before = int(TextPiece::Before);
    const int after = int(TextPiece::After);
    const int c = QAccessible::CharBoundary;
    const int w = QAccessible::WordBoundary;
    const int s = QAccessible::SentenceBoundary;
    const int l = QAccessible::LineBoundary;
    QTest::newRow("first character") << 0 << c << at << u"О"_s << 0;
    QTest::newRow("nothing before the first character") << 0 << c << before << QString() << 0;
    QTest::newRow("last character, before the end") << 20 << c << before << u"в"_s << 19;
    QTest::newRow("no character at the end") << 20 << c << at << QString() << 20;
    QTest::newRow("first word") << 0 << w << at << u"Отдел"_s << 0;
    QTest::newRow("word inside") << 8 << w << at << u"кадров"_s << 6;
    QTest::newRow("last word, at the end") << 20 << w << at << u"Иванов"_s << 14;
    // Word boundaries make the separator between words a piece of its own: before offset 20 comes
    // ". " at 12..14, not the word кадров.
    QTest::newRow("the space before the last word") << 20 << w << before << u". "_s << 12;
    QTest::newRow("nothing after the last word") << 20 << w << after << QString() << 20;
    QTest::newRow("word after the first") << 0 << w << after << u" "_s << 5;
    QTest::newRow("first sentence") << 3 << s << at << u"Отдел кадров. "_s << 0;
    QTest::newRow("last sentence, at the end") << 20 << s << at << u"Иванов"_s << 14;
    QTest::newRow("the line, at the end") << 20 << l << at << u"Отдел кадров. Иванов"_s << 0;
}

void TestAccessibleControls::pieces()
{
    QFETCH(int, offset);
    QFETCH(int, boundary);
    QFETCH(int, piece);
    QFETCH(QString, expected);
    QFETCH(int, start);
    int gotStart = -2;
    int gotEnd = -2;
    // The free function answers without a field, so each case shows the offset arithmetic alone.
    QCOMPARE(textPiece(u"Отдел кадров. Иванов"_s, offset, QAccessible::TextBoundaryType(boundary),
                 TextPiece(piece), &gotStart, &gotEnd),
        expected);
    QCOMPARE(gotStart, start);
    // The end is derived rather than listed: for "кадров" it is 6 + 6 = 12, and for an empty
    // answer it equals the start.
    QCOMPARE(gotEnd, start + int(expected.size()));
}

void TestAccessibleControls::listReadsItsLabelItemsAndChoice()
{
    // The kind of a property: named by its label, its items Qt's own list, and the item chosen its
    // value and its text (where Orca reads it), changed by the arrow keys.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(u"Вид имущества"_s, &window);
    auto* kinds = new QComboBox(&window);
    kinds->addItems({ u"Земельный участок"_s, u"Жилой дом"_s, u"Квартира"_s });
    label->setBuddy(kinds);
    layout->addWidget(label);
    layout->addWidget(kinds);
    window.show();
    // Waits for the window to be on screen before any interface is queried or key sent.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(kinds);
    QCOMPARE(list->role(), QAccessible::ComboBox);
    // The name comes from the label through setBuddy, not from any text of the combo box itself.
    QCOMPARE(list->text(QAccessible::Name), u"Вид имущества"_s);
    QCOMPARE(list->text(QAccessible::Value), u"Земельный участок"_s);
    // The single child is the list of items; the names of the items are read from that child's own
    // children.
    QCOMPARE(list->childCount(), 1);
    QAccessibleInterface* items = list->child(0);
    QVERIFY(items);
    QCOMPARE(list->indexOfChild(items), 0);
    QStringList names;
    for (int i = 0; i < items->childCount(); ++i)
        names.append(items->child(i)->text(QAccessible::Name));
    QVERIFY2(names.contains(u"Жилой дом"_s), qPrintable(names.join(u", "_s)));

    kinds->setFocus();
    // Moves the choice from the first item to the second, and the value and text must follow it.
    QTest::keyClick(kinds, Qt::Key_Down);
    QCOMPARE(list->text(QAccessible::Value), u"Жилой дом"_s);
    QAccessibleTextInterface* text = list->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), u"Жилой дом"_s);
    int start = 0;
    int end = 0;
    // As with a line edit, the word at the end of the text is the last word, here "дом".
    QCOMPARE(text->textAtOffset(text->characterCount(), QAccessible::WordBoundary, &start, &end), u"дом"_s);
}

QTEST_MAIN(TestAccessibleControls)
#include "tst_accessiblecontrols.moc"
