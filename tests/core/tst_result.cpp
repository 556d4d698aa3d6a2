/*
 * Checks that a Result holds either a value or an error, and that success depends on which one it
 * holds rather than on the error's text. Two helpers produce both outcomes: half() returns a value
 * with the default error type, and store() returns a void result whose error type adds a stage.
 */
#include "quillet/Result.h"

#include <QFile>
#include <QTest>

#include <memory>
#include <variant>

using namespace quillet;
using namespace Qt::StringLiterals;

namespace {

enum class Stage { Open, Write };
// Extends Error with the stage that failed. The braced initialisers in store() fill the Error base
// first and then the stage.
struct StagedError : Error {
    Stage stage = Stage::Open;
};

// An even n gives n / 2, so 8 gives 4. An odd n, such as 7, gives an Error whose subject is n.
Result<int> half(int n)
{
    if (n % 2 != 0)
        return Error { u"число нечётное"_s, u"n"_s };
    return n / 2;
}

Result<void, StagedError> store(bool open, bool write)
{
    // Opening is checked before writing, so store(false, false) reports Stage::Open.
    if (!open)
        return StagedError { { u"нет доступа"_s, u"a.qlt"_s }, Stage::Open };
    if (!write)
        return StagedError { { u"нет места на диске"_s, u"a.qlt"_s }, Stage::Write };
    return {};
}

} // namespace

class TestResult : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valueOrError();
    void failureWithoutWordsIsStillFailure();
    void moveOnlyValue();
    void doneOrErrorOfItsOwnKind();
};

void TestResult::valueOrError()
{
    const Result<int> done = half(8);
    QVERIFY(done.ok());
    QVERIFY(bool(done));
    QCOMPARE(done.value(), 4);
    // A successful Result still answers error(), and the answer compares equal to a default Error.
    QCOMPARE(done.error(), Error {});

    const Result<int> failed = half(7);
    QVERIFY(!failed.ok());
    QVERIFY(!failed);
    QCOMPARE(failed.error().message, u"число нечётное"_s);
    QCOMPARE(failed.error().subject, u"n"_s);
    // A value that is not there is never made up.
    QVERIFY_THROWS_EXCEPTION(std::bad_variant_access, (void)failed.value());
}

// Whether something failed is never read off the wording: a reason left empty still fails.
void TestResult::failureWithoutWordsIsStillFailure()
{
    const Result<QString> text = Error {};
    QVERIFY(!text.ok());
    const Result<QString> empty = QString();
    QVERIFY(empty.ok());
    const Result<void> status = Error {};
    QVERIFY(!status.ok());
}

void TestResult::moveOnlyValue()
{
    Result<std::unique_ptr<QFile>> opened = std::make_unique<QFile>(u"a.qlt"_s);
    QVERIFY(opened.ok());
    // value() on the moved-from Result must hand the unique_ptr out by move, because a unique_ptr
    // cannot be copied. opened is not read after this.
    const std::unique_ptr<QFile> file = std::move(opened).value();
    QCOMPARE(file->fileName(), u"a.qlt"_s);
}

void TestResult::doneOrErrorOfItsOwnKind()
{
    QVERIFY(store(true, true).ok());
    QCOMPARE(store(true, true).error().message, QString());

    const Result<void, StagedError> refused = store(false, true);
    QVERIFY(!refused.ok());
    QCOMPARE(refused.error().stage, Stage::Open);
    QCOMPARE(refused.error().message, u"нет доступа"_s);

    const Result<void, StagedError> cut = store(true, false);
    QCOMPARE(cut.error().stage, Stage::Write);
    QCOMPARE(cut.error().subject, u"a.qlt"_s);
}

QTEST_GUILESS_MAIN(TestResult)
#include "tst_result.moc"
