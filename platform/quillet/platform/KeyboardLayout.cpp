#include "quillet/platform/KeyboardLayout.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

namespace quillet::platform {

namespace {

// Components of a symbols name that add keys or options to the groups rather than being a
// layout of their own.
bool isOptionComponent(const QString& name)
{
    static const QStringList options {
        QStringLiteral("pc"),
        QStringLiteral("inet"),
        QStringLiteral("group"),
        QStringLiteral("compose"),
        QStringLiteral("level3"),
        QStringLiteral("level5"),
        QStringLiteral("lv3"),
        QStringLiteral("lv5"),
        QStringLiteral("terminate"),
        QStringLiteral("ctrl"),
        QStringLiteral("srvr_ctrl"),
        QStringLiteral("altwin"),
        QStringLiteral("capslock"),
        QStringLiteral("caps"),
        QStringLiteral("shift"),
        QStringLiteral("keypad"),
        QStringLiteral("kpdl"),
        QStringLiteral("nbsp"),
        QStringLiteral("eurosign"),
        QStringLiteral("rupeesign"),
        QStringLiteral("japan"),
        QStringLiteral("korean"),
        QStringLiteral("grab"),
        QStringLiteral("evdev"),
        QStringLiteral("empty"),
        QStringLiteral("numpad"),
        QStringLiteral("mod_led"),
    };
    return options.contains(name);
}

// The XKB group, counted from 1, that holds the layout; 0 when no group does or the platform is
// not X11.
int xkbGroupOf(const QString& layoutName)
{
    QGuiApplication* app = qGuiApp;
    if (app == nullptr)
        return 0;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr)
        return 0;
    Display* display = x11->display();

    XkbDescPtr keyboard = XkbAllocKeyboard();
    if (keyboard == nullptr)
        return 0;
    keyboard->dpy = display;
    keyboard->device_spec = XkbUseCoreKbd;
    int group = 0;
    if (XkbGetNames(display, XkbSymbolsNameMask, keyboard) == Success && keyboard->names != nullptr
        && keyboard->names->symbols != None) {
        if (char* symbols = XGetAtomName(display, keyboard->names->symbols)) {
            group = int(xkbGroupLayouts(QString::fromLatin1(symbols)).indexOf(layoutName)) + 1;
            XFree(symbols);
        }
    }
    XkbFreeKeyboard(keyboard, 0, True);
    return group;
}

} // namespace

QString xkbLayoutName(const QString& layoutId)
{
    static const QList<std::pair<QString, QString>> layouts {
        { QStringLiteral("00000419"), QStringLiteral("ru") },
        { QStringLiteral("00000409"), QStringLiteral("us") },
        { QStringLiteral("00000809"), QStringLiteral("gb") },
        { QStringLiteral("00000422"), QStringLiteral("ua") },
        { QStringLiteral("00000423"), QStringLiteral("by") },
    };
    for (const auto& [id, name] : layouts)
        if (id.compare(layoutId, Qt::CaseInsensitive) == 0)
            return name;
    return {};
}

QStringList xkbGroupLayouts(const QString& symbolsName)
{
    QStringList groups;
    int nextGroup = 1;
    for (const QString& component : symbolsName.split(u'+', Qt::SkipEmptyParts)) {
        QString name = component;
        int group = 0;
        if (const qsizetype colon = name.indexOf(u':'); colon >= 0) {
            bool ok = false;
            group = name.mid(colon + 1).toInt(&ok);
            if (!ok || group < 1)
                continue;
            name.truncate(colon);
        }
        if (const qsizetype paren = name.indexOf(u'('); paren >= 0)
            name.truncate(paren);
        if (name.isEmpty() || isOptionComponent(name))
            continue;
        // A layout without an explicit group is the first group's.
        if (group == 0)
            group = nextGroup;
        while (groups.size() < group)
            groups.append(QString());
        groups[group - 1] = name;
        nextGroup = int(groups.size()) + 1;
    }
    return groups;
}

void switchKeyboardLayout(const QString& layoutId)
{
    const QString name = xkbLayoutName(layoutId);
    if (name.isEmpty())
        return;
    const int group = xkbGroupOf(name);
    if (group == 0)
        return;
    Display* display = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
    XkbStateRec state;
    if (XkbGetState(display, XkbUseCoreKbd, &state) == Success && state.locked_group == group - 1)
        return;
    XkbLockGroup(display, XkbUseCoreKbd, unsigned(group - 1));
    XFlush(display);
}

} // namespace quillet::platform
