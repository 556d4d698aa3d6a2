/*
 * Builds the frame of one table section only when the page is first shown or frame() is called.
 * Until then every read, write and merge goes to m_rows, a TableEditor for the same section.
 * build() hands those rows to the frame through showTable and then resets m_rows, so each public
 * method dispatches on m_frame: the frame answers once it exists, m_rows before. Directories set
 * before the build wait in m_banks and m_currencies, and fitGrid lets the grid take the page's
 * spare height.
 */
#include "quillet/entry/TablePage.h"

#include "quillet/Sections.h"
#include "quillet/entry/TableFrame.h"

#include <QTableWidget>
#include <QVBoxLayout>

namespace quillet::entry {

namespace {

// Column widths of each table, columns 0..5; -1 keeps the frame's own width.
constexpr std::array<std::array<int, TableFrame::kColumnCount>, Declaration::kTableCount> kWidths { {
    { -1, 300, 140, 90, 110, 130 },
    { -1, -1, 175, -1, 90, 110 },
    { -1, 160, 220, 210, -1, 110 },
    { -1, 115, 190, 170, 200, 100 },
    { -1, 170, 150, 200, 120, 140 },
} };

} // namespace

// The kind is counted from Section::Accounts: accounts give kind 1, the next section kind 2, and
// so on; build() indexes kWidths by kind minus 1.
TablePage::TablePage(Section section, MessageSink& messages, std::function<QDate()> today, QWidget* parent)
    : DeclarationPage(parent)
    , m_kind(TableKind(int(section) - int(Section::Accounts) + 1))
    , m_messages(messages)
    , m_today(std::move(today))
    , m_rows(section)
{
    // Sections before accounts would give a kind of 0 or less, for which kWidths and the frame
    // have no table.
    Q_ASSERT(int(section) >= int(Section::Accounts));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    // The stretch stays under the frame, which build() inserts at index 0, so the frame sits at
    // the top of the page.
    layout->addStretch(1);
}

TableFrame* TablePage::frame()
{
    if (m_frame == nullptr)
        build();
    return m_frame;
}

void TablePage::build()
{
    m_frame = new TableFrame(m_messages, m_today, this);
    m_frame->setObjectName(QStringLiteral("tableFrame%1").arg(int(m_kind)));
    // kWidths.at throws rather than read past the five rows if the kind is out of range.
    m_frame->configure(m_kind, kWidths.at(int(m_kind) - 1));
    if (m_kind == TableKind::Participation)
        m_frame->enterPanelMode();
    m_frame->grid()->setAccessibleName(caption());
    // configure has left the frame without directories, so those given before the build are passed
    // on here, if either was given.
    if (m_banks != nullptr || m_currencies != nullptr)
        m_frame->setDirectories(m_banks, m_currencies);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_frame);
    // Read after configure and panel mode have sized the grid; fitGrid never makes the grid
    // shorter than this.
    m_designedGridHeight = m_frame->grid()->maximumHeight();
    // What the page held: rows shown or read carry no bank code, so showing them again gives the
    // same rows.
    m_frame->showTable(m_rows.table());
    // An empty editor for the section, so the rows just handed over are not kept twice; every
    // method now reads the frame.
    m_rows = TableEditor(sectionOf(m_kind));
    // A page being shown has shown its children already: the frame comes with it, as tall as the
    // page lets its grid be.
    if (isVisible()) {
        fitGrid();
        m_frame->show();
    }
}

void TablePage::showEvent(QShowEvent* event)
{
    // Building before the base handler lets the frame appear with the page's first showing.
    frame();
    DeclarationPage::showEvent(event);
}

void TablePage::resizeEvent(QResizeEvent* event)
{
    DeclarationPage::resizeEvent(event);
    if (m_frame != nullptr)
        fitGrid();
}

void TablePage::fitGrid()
{
    QTableWidget* grid = m_frame->grid();
    // The height the frame needs for everything but its grid. Example: a size hint of 400 with a
    // grid of at most 250 leaves 150; a page 600 tall with margins of 6 and 6 then gives room 438.
    const int besidesGrid = m_frame->sizeHint().height() - grid->maximumHeight();
    const QMargins margins = layout()->contentsMargins();
    const int room = height() - margins.top() - margins.bottom() - besidesGrid;
    const int wanted = std::max(m_designedGridHeight, room);
    // The grid is resized only when its height really changes, since each resize lays the frame
    // out again.
    if (wanted != grid->maximumHeight())
        grid->setFixedHeight(wanted);
}

void TablePage::setDirectories(const BankDirectory* banks, const CurrencyClassifier* currencies)
{
    m_banks = banks;
    m_currencies = currencies;
    if (m_frame != nullptr)
        m_frame->setDirectories(banks, currencies);
    else
        m_rows.setDirectories(banks, currencies);
}

QString TablePage::caption() const
{
    return sectionFacts(sectionOf(m_kind)).caption;
}

void TablePage::showDeclaration(const Declaration& declaration)
{
    if (m_frame != nullptr)
        m_frame->showTable(declaration.table(m_kind));
    else
        m_rows.showTable(declaration.table(m_kind));
}

void TablePage::writeTo(Declaration& declaration) const
{
    declaration.table(m_kind) = m_frame != nullptr ? m_frame->table() : m_rows.table();
}

bool TablePage::hasData() const
{
    return m_frame != nullptr ? m_frame->hasData() : m_rows.hasData();
}

void TablePage::merge(const RecordContent& content)
{
    if (m_frame != nullptr)
        m_frame->mergeRows(content.rows(m_kind));
    else
        m_rows.mergeRows(content.rows(m_kind));
}

} // namespace quillet::entry
