// The window as a screen reader finds it: the program itself runs beside the test, and the test
// asks it everything over the accessibility bus (AT-SPI), as Orca does.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The roles and states of AT-SPI that the tests look at (atspi-constants.h).
constexpr uint kRoleComboBox = 11;
constexpr uint kRoleFrame = 23;
constexpr uint kRoleListItem = 32;
constexpr uint kRolePageTab = 37;
constexpr uint kRolePageTabList = 38;
constexpr uint kRoleText = 61;
constexpr uint kRoleEntry = 79;
constexpr uint kStateFocused = 12;
constexpr uint kStateSelected = 23;

const QString kAccessible = u"org.a11y.atspi.Accessible"_s;
constexpr int kAnswerMs = 3000;

// An object of the program's tree: its bus name and path.
struct Node {
    QString service;
    QString path;
    bool isNull() const { return path.isEmpty(); }
};

QList<Node> nodesOf(const QVariant& value)
{
    QList<Node> nodes;
    const auto argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        Node node;
        argument.beginStructure();
        QDBusObjectPath path;
        argument >> node.service >> path;
        argument.endStructure();
        node.path = path.path();
        nodes.append(node);
    }
    argument.endArray();
    return nodes;
}

} // namespace

class TestAtSpi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyTextQueryIsAnswered_data();
    void everyTextQueryIsAnswered();
    void theWindowIsTheOneFrame();
    void requiredFieldsSaySo_data();
    void requiredFieldsSaySo();
    void turnedPageIsHeardByName();
    void enteredFieldIsToldFocusedBeforeItsCaret();
    void kindListReadsItsItemsAndChoice();

    void stateChanged(const QDBusMessage& message);
    void caretMoved(const QDBusMessage& message);

private:
    // A method of the program's object, answered within kAnswerMs or failed as unanswered.
    QDBusMessage call(const Node& node, const QString& interface, const QString& method,
        const QVariantList& arguments = {}) const;
    QVariant property(const Node& node, const QString& interface, const QString& name) const;
    QString name(const Node& node) const { return property(node, kAccessible, u"Name"_s).toString(); }
    uint role(const Node& node) const;
    QList<uint> states(const Node& node) const;
    QList<Node> children(const Node& node) const;
    // The first object of the role and name under `from`, depth first; null when there is none.
    Node find(const Node& from, uint role, const QString& name) const;
    // Every page's controls are built the first time the page is shown: each tab is pressed once.
    void showEveryPage();
    void keys(const QString& keys);

    QTemporaryDir m_home;
    QProcess m_program;
    QDBusConnection m_bus { QString() };
    Node m_app;
    Node m_window;
    // Who got the focus, in order: name and role.
    QList<std::pair<QString, uint>> m_focused;
    // The focus and caret moves told, in order: "focus" or "caret" (a caret move or a change of the
    // text selected), and the object's path.
    QList<std::pair<QString, QString>> m_told;
};

void TestAtSpi::initTestCase()
{
    // The accessibility bus is found through the session bus.
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        QSKIP("No D-Bus session: run under tests/app/desktop_session.sh.");
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("No X display: run under tests/app/desktop_session.sh.");
    const QDBusMessage address = session.call(QDBusMessage::createMethodCall(u"org.a11y.Bus"_s,
                                                  u"/org/a11y/bus"_s, u"org.a11y.Bus"_s, u"GetAddress"_s),
        QDBus::Block, 10000);
    if (address.type() != QDBusMessage::ReplyMessage)
        QSKIP(qPrintable(u"No accessibility bus (at-spi2-core): "_s + address.errorMessage()));
    m_bus = QDBusConnection::connectToBus(address.arguments().value(0).toString(), u"quillet-test"_s);
    QVERIFY2(m_bus.isConnected(), qPrintable(m_bus.lastError().message()));

    // The program tells a screen reader of focus and caret moves only when one listens for them.
    QVERIFY(m_bus.connect(QString(), QString(), u"org.a11y.atspi.Event.Object"_s, u"StateChanged"_s, this,
        SLOT(stateChanged(QDBusMessage))));
    for (const QString& member : { u"TextCaretMoved"_s, u"TextSelectionChanged"_s })
        QVERIFY(m_bus.connect(QString(), QString(), u"org.a11y.atspi.Event.Object"_s, member, this,
            SLOT(caretMoved(QDBusMessage))));
    for (const QString& event : { u"object:state-changed:focused"_s, u"object:text-caret-moved"_s,
             u"object:text-selection-changed"_s }) {
        QDBusMessage registration = QDBusMessage::createMethodCall(u"org.a11y.atspi.Registry"_s,
            u"/org/a11y/atspi/registry"_s, u"org.a11y.atspi.Registry"_s, u"RegisterEvent"_s);
        registration << event << QStringList() << QString();
        QCOMPARE(m_bus.call(registration, QDBus::Block, 10000).type(), QDBusMessage::ReplyMessage);
    }

    QVERIFY(m_home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QUILLET_HOME"_s, m_home.path());
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
    m_program.setProcessEnvironment(env);
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
    m_program.start(QStringLiteral(QUILLET_PROGRAM), {});
    QVERIFY2(m_program.waitForStarted(), qPrintable(m_program.errorString()));

    // The program's root among the registry's applications, by its process.
    const Node registry { u"org.a11y.atspi.Registry"_s, u"/org/a11y/atspi/accessible/root"_s };
    QDBusConnectionInterface* busInterface = m_bus.interface();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const Node& app : children(registry))
                if (busInterface->servicePid(app.service).value() == uint(m_program.processId())) {
                    m_app = app;
                    const QList<Node> windows = children(app);
                    m_window = windows.value(0);
                    return !m_window.isNull() && !name(m_window).isEmpty();
                }
            return false;
        }(),
        30000);

    // The keys the tests send go to the window.
    QProcess search;
    search.start(u"xdotool"_s,
        { u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(m_program.processId()) });
    QVERIFY2(search.waitForFinished(), "xdotool finds the window");
    const QString window = QString::fromUtf8(search.readAllStandardOutput()).split(u'\n').value(0);
    QCOMPARE(QProcess::execute(u"xdotool"_s, { u"windowfocus"_s, u"--sync"_s, window }), 0);
}

void TestAtSpi::cleanupTestCase()
{
    if (m_program.state() == QProcess::NotRunning)
        return;
    m_program.kill();
    m_program.waitForFinished();
}

QDBusMessage TestAtSpi::call(
    const Node& node, const QString& interface, const QString& method, const QVariantList& arguments) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(node.service, node.path, interface, method);
    message.setArguments(arguments);
    return m_bus.call(message, QDBus::Block, kAnswerMs);
}

QVariant TestAtSpi::property(const Node& node, const QString& interface, const QString& name) const
{
    const QDBusMessage reply
        = call(node, u"org.freedesktop.DBus.Properties"_s, u"Get"_s, { interface, name });
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

uint TestAtSpi::role(const Node& node) const
{
    return call(node, kAccessible, u"GetRole"_s).arguments().value(0).toUInt();
}

QList<uint> TestAtSpi::states(const Node& node) const
{
    QList<uint> states;
    const auto words = qdbus_cast<QList<uint>>(call(node, kAccessible, u"GetState"_s).arguments().value(0));
    for (int w = 0; w < int(words.size()); ++w)
        for (uint bit = 0; bit < 32; ++bit)
            if (words[w] & (1u << bit))
                states.append(uint(w) * 32 + bit);
    return states;
}

QList<Node> TestAtSpi::children(const Node& node) const
{
    return nodesOf(call(node, kAccessible, u"GetChildren"_s).arguments().value(0));
}

Node TestAtSpi::find(const Node& from, uint wantedRole, const QString& wantedName) const
{
    if (role(from) == wantedRole && name(from) == wantedName)
        return from;
    for (const Node& child : children(from))
        if (const Node found = find(child, wantedRole, wantedName); !found.isNull())
            return found;
    return {};
}

void TestAtSpi::showEveryPage()
{
    const Node tabs = find(m_window, kRolePageTabList, u"Разделы справки"_s);
    QVERIFY(!tabs.isNull());
    const QList<Node> pages = children(tabs);
    for (const Node& page : pages)
        call(page, u"org.a11y.atspi.Action"_s, u"DoAction"_s, { 0 });
    call(pages.back(), u"org.a11y.atspi.Action"_s, u"DoAction"_s, { 0 });
}

void TestAtSpi::keys(const QString& keys)
{
    QProcess xdotool;
    xdotool.start(u"xdotool"_s, { u"key"_s, u"--delay"_s, u"100"_s, keys });
    QVERIFY2(xdotool.waitForFinished() && xdotool.exitCode() == 0, "xdotool sends the keys");
}

void TestAtSpi::stateChanged(const QDBusMessage& message)
{
    const QVariantList args = message.arguments();
    if (args.value(0).toString() != u"focused"_s || args.value(1).toInt() != 1)
        return;
    const Node node { message.service(), message.path() };
    m_told.append({ u"focus"_s, node.path });
    m_focused.append({ name(node), role(node) });
}

void TestAtSpi::caretMoved(const QDBusMessage& message)
{
    m_told.append({ u"caret"_s, message.path() });
}

void TestAtSpi::everyTextQueryIsAnswered_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("lastWord");
    QTest::newRow("surname") << u"Фамилия"_s << u"Иванов"_s << u"Иванов"_s;
    QTest::newRow("birth date") << u"Дата рождения"_s << u"01021980"_s << u"01.02.1980"_s;
    QTest::newRow("fill date") << u"Дата заполнения справки"_s << QString() << QString();
    QTest::newRow("region, an editable list")
        << u"Адрес места жительства: регион"_s << QString() << u"Москва"_s;
    QTest::newRow("work place") << u"Основное место работы или службы, занимаемая должность"_s
                                << u"Отдел кадров. Министерство финансов"_s << u"финансов"_s;
}

void TestAtSpi::everyTextQueryIsAnswered()
{
    // Orca asks the field with the caret for the character, word and line before, at and after
    // the caret. At the end of the text the window used to freeze and never answer.
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, lastWord);
    Node node = find(m_window, kRoleText, field);
    if (node.isNull())
        node = find(m_window, kRoleEntry, field);
    QVERIFY2(!node.isNull(), qPrintable(field));
    if (!typed.isEmpty())
        QCOMPARE(call(node, u"org.a11y.atspi.EditableText"_s, u"SetTextContents"_s, { typed }).type(),
            QDBusMessage::ReplyMessage);
    const int length = property(node, u"org.a11y.atspi.Text"_s, u"CharacterCount"_s).toInt();
    QVERIFY(length > 0);
    QStringList unanswered;
    for (const int offset : { 0, length, length + 1 })
        for (uint boundary = 0; boundary <= 6; ++boundary) // from CHAR to LINE_END
            for (const QString& method :
                { u"GetTextBeforeOffset"_s, u"GetTextAtOffset"_s, u"GetTextAfterOffset"_s }) {
                const QDBusMessage reply = call(node, u"org.a11y.atspi.Text"_s, method, { offset, boundary });
                if (reply.type() != QDBusMessage::ReplyMessage)
                    unanswered.append(
                        u"%1(%2, %3): %4"_s.arg(method).arg(offset).arg(boundary).arg(reply.errorName()));
            }
    QVERIFY2(unanswered.isEmpty(), qPrintable(unanswered.join(u"; "_s)));
    // The word at the caret after Ctrl+Right into the end: the last word, whole.
    if (!lastWord.isEmpty()) {
        const QDBusMessage word = call(node, u"org.a11y.atspi.Text"_s, u"GetTextAtOffset"_s, { length, 1u });
        QCOMPARE(word.arguments().value(0).toString(), lastWord);
        QCOMPARE(word.arguments().value(2).toInt(), length);
    }
}

void TestAtSpi::theWindowIsTheOneFrame()
{
    // Orca takes a frame for a window of its own, inactive, and stays silent inside it: the
    // window is the one frame, named by its title, and every page's controls are inside it.
    showEveryPage();
    QCOMPARE(role(m_window), kRoleFrame);
    QVERIFY(name(m_window).contains(u"Квиллет"_s));
    QStringList frames;
    int controls = 0;
    QList<Node> todo = children(m_window);
    while (!todo.isEmpty()) {
        const Node node = todo.takeLast();
        const uint r = role(node);
        if (r == kRoleFrame)
            frames.append(name(node));
        if (r == kRoleText || r == kRoleEntry)
            ++controls;
        todo.append(children(node));
    }
    QVERIFY2(frames.isEmpty(), qPrintable(u"frames inside the window: "_s + frames.join(u", "_s)));
    // The title page's fields and those of every section page were seen.
    QVERIFY2(controls > 30, qPrintable(QString::number(controls)));
}

void TestAtSpi::requiredFieldsSaySo_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("required");
    QTest::newRow("surname") << u"Фамилия"_s << true;
    QTest::newRow("birth date") << u"Дата рождения"_s << true;
    QTest::newRow("address") << u"Адрес места жительства"_s << true;
    QTest::newRow("recipient") << u"Справка в"_s << true;
    QTest::newRow("work place") << u"Основное место работы или службы, занимаемая должность"_s << false;
    QTest::newRow("fill date") << u"Дата заполнения справки"_s << false;
}

void TestAtSpi::requiredFieldsSaySo()
{
    // A field shown yellow must be filled in; a screen reader hears it in the field's description.
    QFETCH(QString, field);
    QFETCH(bool, required);
    const Node node = find(m_window, kRoleText, field);
    QVERIFY2(!node.isNull(), qPrintable(field));
    const QString description = property(node, kAccessible, u"Description"_s).toString();
    QCOMPARE(description.startsWith(u"Обязательное поле"_s), required);
}

void TestAtSpi::turnedPageIsHeardByName()
{
    // Ctrl+Tab in a field turns the page; the screen reader's last word on the focus is the tab of
    // the page turned to, by its caption, not the list of tabs.
    const Node tabs = find(m_window, kRolePageTabList, u"Разделы справки"_s);
    const QList<Node> pages = children(tabs);
    QVERIFY(pages.size() > 2);
    // Back on the title page (the last tab), the focus in its first field.
    call(pages.back(), u"org.a11y.atspi.Action"_s, u"DoAction"_s, { 0 });
    const Node surname = find(m_window, kRoleText, u"Фамилия"_s);
    call(surname, u"org.a11y.atspi.Component"_s, u"GrabFocus"_s);
    QTRY_VERIFY(states(surname).contains(kStateFocused));

    m_focused.clear();
    keys(u"ctrl+Tab"_s);
    QTRY_VERIFY(!m_focused.isEmpty() && m_focused.back().second == kRolePageTab);
    QTest::qWait(300);
    QCOMPARE(m_focused.back().first, name(pages.value(0)));
    QCOMPARE(m_focused.back().second, kRolePageTab);

    keys(u"ctrl+Tab"_s);
    QTRY_COMPARE(m_focused.back().first, name(pages.value(1)));
    QCOMPARE(m_focused.back().second, kRolePageTab);
}

void TestAtSpi::enteredFieldIsToldFocusedBeforeItsCaret()
{
    // Entering a field moves its caret before Qt tells of the focus; Orca took the caret's field
    // for the focus in silence, and an empty field was entered unheard. The focus comes first.
    const Node tabs = find(m_window, kRolePageTabList, u"Разделы справки"_s);
    call(children(tabs).back(), u"org.a11y.atspi.Action"_s, u"DoAction"_s, { 0 });
    const Node surname = find(m_window, kRoleText, u"Фамилия"_s);
    const Node firstName = find(m_window, kRoleText, u"Имя"_s);
    call(firstName, u"org.a11y.atspi.EditableText"_s, u"SetTextContents"_s, { QString() });
    call(surname, u"org.a11y.atspi.Component"_s, u"GrabFocus"_s);
    QTRY_VERIFY(states(surname).contains(kStateFocused));
    QTest::qWait(200);
    m_told.clear();
    keys(u"Tab"_s);
    QTRY_VERIFY(states(firstName).contains(kStateFocused));
    keys(u"b"_s);
    QTRY_VERIFY(m_told.contains(std::pair(u"caret"_s, firstName.path)));
    QStringList told;
    for (const auto& [what, path] : std::as_const(m_told))
        if (path == firstName.path)
            told.append(what);
    QCOMPARE(told.value(0), u"focus"_s);
}

void TestAtSpi::kindListReadsItsItemsAndChoice()
{
    // The kind of a property is named by its label, shows its items and reads the one chosen; the
    // arrow keys choose another, which is told at once.
    const Node tabs = find(m_window, kRolePageTabList, u"Разделы справки"_s);
    call(children(tabs).value(1), u"org.a11y.atspi.Action"_s, u"DoAction"_s, { 0 });
    const Node kinds = find(m_window, kRoleComboBox, u"Вид имущества"_s);
    QVERIFY(!kinds.isNull());
    const auto shown = [&] {
        return call(kinds, u"org.a11y.atspi.Text"_s, u"GetText"_s, { 0, -1 }).arguments().value(0).toString();
    };
    QCOMPARE(shown(), u"Земельный участок"_s);
    QVERIFY(!find(kinds, kRoleListItem, u"Жилой дом"_s).isNull());

    call(kinds, u"org.a11y.atspi.Component"_s, u"GrabFocus"_s);
    QTRY_VERIFY(states(kinds).contains(kStateFocused));
    m_focused.clear();
    keys(u"Down"_s);
    QTRY_COMPARE(shown(), u"Жилой дом"_s);
    QTRY_VERIFY(!m_focused.isEmpty());
    QCOMPARE(m_focused.back(), std::pair(u"Жилой дом"_s, kRoleListItem));
    // The item chosen is the list's selected item, the one before no longer.
    QTRY_VERIFY(states(find(kinds, kRoleListItem, u"Жилой дом"_s)).contains(kStateSelected));
    QVERIFY(!states(find(kinds, kRoleListItem, u"Земельный участок"_s)).contains(kStateSelected));
}

QTEST_GUILESS_MAIN(TestAtSpi)
#include "tst_atspi.moc"
