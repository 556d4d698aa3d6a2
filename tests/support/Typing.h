#pragma once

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

} // namespace quillet::testing
