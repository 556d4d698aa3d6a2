#pragma once

#include <QString>
#include <QStringList>

namespace quillet::platform {

// The keyboard layout every Russian text field switches to: the layout identifier the form's
// fields carry ("00000419", Russian).
inline const QString kRussianLayout = QStringLiteral("00000419");

// Makes the layout with this identifier the active one, if it is installed. On X11 the XKB group
// that holds the layout is locked; where the platform offers no such switch (Wayland, the
// offscreen platform) nothing happens. Nothing is ever reported: a missing layout is not an
// error, and the name fields map Latin keys to Cyrillic letters anyway.
void switchKeyboardLayout(const QString& layoutId);

// The XKB layout name of a layout identifier: "00000419" gives "ru", "00000409" gives "us";
// empty for an identifier the program does not know.
QString xkbLayoutName(const QString& layoutId);

// The layouts of the XKB groups, in group order, read from the keyboard's symbols name:
// "pc+us+ru:2+inet(evdev)" gives {"us", "ru"}; variants are dropped ("ru(phonetic):3" is "ru"
// in group 3); option components such as "inet" or "group(alt_shift_toggle)" are not layouts.
QStringList xkbGroupLayouts(const QString& symbolsName);

} // namespace quillet::platform
