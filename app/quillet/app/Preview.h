#pragma once

#include "quillet/Declaration.h"
#include "quillet/Messages.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QStringList>

#include <optional>

namespace quillet::app {

// The statement as the print run would print it, drawn into page images for the screen.
struct StatementPreview {
    QList<QImage> pages;
    // The sections that would be printed without their barcode, as "number: reason".
    QStringList sectionsWithoutBarcode;
};

// Draws the declaration's statement the way the print run does, at screen resolution. It is only
// looked at: nothing is checked first, saved or written. A value the page printers cannot compute
// with ends the drawing; its message goes to `messages` as an error, and there is no preview.
std::optional<StatementPreview> previewStatement(const Declaration& declaration, MessageSink& messages);

// The preview's pages one under another in a scrolled column, the sections that would lack their
// barcode above them, and a button that closes the window.
class PreviewDialog : public QDialog {
    Q_OBJECT

public:
    explicit PreviewDialog(const StatementPreview& preview, QWidget* parent = nullptr);
};

} // namespace quillet::app
