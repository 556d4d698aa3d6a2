#pragma once

#include "quillet/Declaration.h"
#include "quillet/Messages.h"
#include "quillet/PropertyList.h"

#include <QFrame>
#include <QStringList>

#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace quillet::entry {

// The frame of a property section: real estate ("realEstateFrame") or vehicles ("vehicleFrame").
// The user composes one object at a time in the entry fields under the grid (kind, name or make,
// kind of ownership, address or place of registration, and for real estate the area), adds it,
// and sees every object as one row of the grid, in the order the objects were added.
//
// Behind the grid the frame keeps one list per kind: the section value (RealEstateSection or
// VehicleSection), which is the section's data that the record text and printing read. The grid
// is the user's view of it, and both always hold the same objects: taking the grid's rows kind by
// kind, in grid order, gives each kind list in its order. The order across kinds is the frame's
// own knowledge; the section value does not keep it.
class PropertyFrame : public QFrame {
    Q_OBJECT

public:
    // Default widths of the five grid columns before the window sets its own.
    static constexpr std::array<int, 5> kDefaultWidths { 129, 200, 141, 288, 64 };
    // A kind list holds at most this many objects that the user adds; a declaration that is read
    // in keeps all of its objects.
    static constexpr int kMaxObjectsPerKind = PropertyList::kMaxObjectsPerKind;

    explicit PropertyFrame(MessageSink& messages, QWidget* parent = nullptr);

    // Configuration, once at start-up. Writes the grid captions, the kind label (c0) and the
    // labels of the three text fields (c1..c3). With an area caption c4 the frame holds real
    // estate; without one it holds vehicles: the area field is hidden, the grid has four columns
    // and the kinds are the vehicle kinds. The kind lists start as a fresh section either way.
    void setCaptions(const QString& c0, const QString& c1, const QString& c2, const QString& c3,
        const std::optional<QString>& c4 = std::nullopt);
    // Column widths of the first four columns; a value not greater than 0 keeps the width.
    void setWidths(int w0, int w1, int w2, int w3);
    // What a screen reader calls the grid (the window gives the page's caption).
    void setGridName(const QString& name);

    bool holdsVehicles() const { return m_vehicles; }
    int kindCount() const;
    QString kindName(int kind) const; // kind 1..kindCount()
    // Shown entry fields: 4 for real estate, 3 for vehicles.
    int fieldCount() const { return m_vehicles ? 3 : 4; }

    // "Добавить данные": adds the object composed in the entry fields. Refused with a message,
    // changing nothing, when a shown field is empty or the kind already holds
    // kMaxObjectsPerKind objects. True when the object was added.
    bool onAddClicked();
    // "Удалить выделенную строку": deletes the object of the selected grid row from the grid
    // and from its kind list. The grid keeps at least one (possibly empty) row; a kind list
    // whose last object goes keeps no rows, unless it was the grid's only object, whose list
    // keeps one empty row as it had at the start.
    void onDeleteClicked();
    // Double-click on a grid row: its kind and fields go back into the entry fields, where a
    // press of "Добавить данные" adds them again as a new object. The row stays.
    void onRowDoubleClicked(int row);

    // The record reader's way in: adds an object of `kind` (1..kindCount()) after those shown,
    // without touching what the user is composing in the entry fields. The area is ignored by
    // the vehicle frame. An object read back is kept as it was written, even with an empty
    // field; one without its first field is not part of the section and is not added.
    void setData(int kind, const QString& field1, const QString& field2, const QString& field3,
        const QString& area = QString());

    // The section as the page reads, shows and merges it. Showing replaces every object by those
    // of `section` (grid in kind order); merging adds the objects of `section` after those shown,
    // kind by kind, through setData. The frame of the other kind of property ignores them.
    RealEstateSection realEstate() const;
    VehicleSection vehicles() const;
    void showSection(const RealEstateSection& section);
    void showSection(const VehicleSection& section);
    void mergeSection(const RealEstateSection& section);
    void mergeSection(const VehicleSection& section);
    // The page has data when the grid's first data row has its name or make.
    bool hasData() const;

    // The grid as the user sees it: data rows 1..gridRowCount(), columns 0..4 (kind, the three
    // fields, the area as shown).
    int gridRowCount() const;
    QString cell(int column, int row) const;
    // The selected data row, 1-based.
    int selectedRow() const;
    void selectRow(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Object = PropertyList::Object;

    template <typename Section_> void merge(const Section_& section);

    void buildControls();
    void setKinds(const QStringList& kinds);
    void resetLists();
    // Into the grid's next row.
    void addToGrid(const Object& object);
    int kindOfRow(int row) const;
    void clearEntryFields();
    void onNameFieldLeft();

    MessageSink& m_messages;
    bool m_vehicles = false;
    QStringList m_kinds;
    // The objects and the section's kind lists behind the grid.
    PropertyList m_list;

    QTableWidget* m_grid = nullptr;
    QLabel* m_kindLabel = nullptr;
    QComboBox* m_kindList = nullptr;
    // The name or make, the kind of ownership, the address or place of registration, the area.
    std::array<QLineEdit*, 4> m_fields {};
    std::array<QLabel*, 4> m_fieldLabels {};
    QPushButton* m_addButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
};

// The window's configuration of its two property frames.
void configureRealEstateFrame(PropertyFrame* frame);
void configureVehicleFrame(PropertyFrame* frame);

// The area as the grid shows it: a whole number gets ",00".
QString shownArea(const QString& area);

} // namespace quillet::entry
