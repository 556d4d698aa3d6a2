#pragma once

#include <QCoreApplication>
#include <QString>
#include <QTest>

namespace quillet::testing {

// Types the text into the widget key by key, Cyrillic included (QTest::keyClicks takes only
// ASCII): each character is a key press that carries it as its text.
inline void typeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x80 && c.isPrint())
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Lets what the last key set going run to its end, however slow the machine: the posted events
// and the zero timers (a refused field takes the focus back on one) and those they post in turn.
inline void settle()
{
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace quillet::testing
