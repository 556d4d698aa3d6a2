#pragma once

#include "quillet/Declaration.h"
#include "quillet/Messages.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace quillet {

// The objects of a property section (real estate or vehicles) as the user sees them, one after
// the other in the order they were added, whatever their kind; and behind them the section's
// kind lists, which the record text and printing read. Adding, deleting and bringing an object
// back to the entry fields keep both together.
class PropertyList {
public:
    using Fields = std::array<QString, 4>; // the fourth (the area) empty for vehicles
    struct Object {
        int kind = 0; // 1-based
        Fields fields;

        bool operator==(const Object&) const = default;
    };
    static constexpr int kMaxObjectsPerKind = 99;

    // Section::RealEstate or Section::Vehicles.
    explicit PropertyList(bool vehicles = false);

    bool holdsVehicles() const { return m_vehicles; }
    int kindCount() const;
    // The fields an object of this section has: 4 with the area, 3 for vehicles.
    int fieldCount() const { return m_vehicles ? 3 : 4; }
    static QString kindName(bool vehicles, int kind);
    // The texts of a row of a kind list, as the entry fields hold them.
    static Fields fieldsOf(const RealEstateRow& row);
    static Fields fieldsOf(const VehicleRow& row);

    // The objects in the order they are shown; rows count from 1.
    int count() const { return int(m_objects.size()); }
    const Object& at(int row) const { return m_objects.at(row - 1); }
    int countOfKind(int kind) const;
    // Whether the section holds data: its first object's first field is filled (a page left while
    // it does turns its tab bold).
    bool hasData() const { return !m_objects.isEmpty() && !m_objects.first().fields[0].isEmpty(); }

    // What adding an object from the entry fields gives: a message, and the entry field (1..4)
    // to correct, when it is refused.
    struct Added {
        bool added = false;
        std::optional<Message> message;
        int field = 0;

        bool operator==(const Added&) const = default;
    };
    // Every field of the section must be filled; a kind holds at most kMaxObjectsPerKind.
    Added add(const Object& object);
    // An object read from a file or barcodes: no checks.
    void insert(const Object& object);
    // An object read from a file or barcodes as the grid takes it in: kept as it was written,
    // even with an empty field, but one without its first field, or of a kind the section does
    // not have, is not part of the section and is left out. False when left out.
    bool insertRead(const Object& object);
    // Deletes the object of row `row`; the only object leaves its kind list one empty row.
    void remove(int row);
    // The object's own texts (the area as typed), for the entry fields.
    std::optional<Object> bringBack(int row) const;

    void clear();
    RealEstateSection realEstate() const { return m_vehicles ? RealEstateSection {} : m_realEstate; }
    VehicleSection vehicles() const { return m_vehicles ? m_vehicleSection : VehicleSection {}; }

private:
    // The position of row `row` in its kind list: how many objects of its kind come before it.
    int listIndexOfRow(int row) const;

    bool m_vehicles;
    QList<Object> m_objects;
    RealEstateSection m_realEstate;
    VehicleSection m_vehicleSection;
};

inline const QString kMissingFieldsMessage = QStringLiteral("Заполните, пожалуйста, все поля формы.");
// "Объектов вида "Квартира" можно указать не более 99."
QString objectLimitMessage(const QString& kindName);

} // namespace quillet
