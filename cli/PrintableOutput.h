#pragma once

#include <QIODevice>
#include <QStringDecoder>
#include <QTextStream>

namespace quillet::cli {

// What the commands print passes through here on its way to the terminal. Much of it comes from
// files and barcodes that anyone can make (a file named "x\e]0;…\a.qlt", a name sealed with ESC c
// in it), so every control character but the line end and the tab is shown as "?": nothing the
// program prints can set the terminal's title, clear its screen or hide a line.
class PrintableOutput : public QIODevice {
public:
    explicit PrintableOutput(QTextStream& target);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    QTextStream& m_target;
    // A character whose bytes arrive in two writes is decoded whole.
    QStringDecoder m_decoder { QStringDecoder::Utf8 };
};

} // namespace quillet::cli
