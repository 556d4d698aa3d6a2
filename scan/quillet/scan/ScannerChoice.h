#pragma once

#include <QString>

class QWidget;

namespace quillet::scan {

struct ChosenScanner {
    QString device; // empty when none was chosen
    QString error; // why none can be chosen (no scanner, SANE not answering), for the user
};

// Lists the scanners (on a worker thread: the window goes on answering while SANE looks for
// them) and lets the user choose one, `last` first when it is still there.
ChosenScanner askForScanner(QWidget* parent, const QString& last);

} // namespace quillet::scan
