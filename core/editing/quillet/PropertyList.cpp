/*
 * Keeps a property section's objects in entry order, alongside the section's per-kind lists. add
 * checks the entry fields and the per-kind limit before insert fills both lists. remove and
 * bringBack find a flat row's place in its kind list by counting the earlier objects of the same
 * kind. For that reason, both sides must keep the same relative order.
 */
#include "quillet/PropertyList.h"

namespace quillet {

namespace {

using Fields = PropertyList::Fields;

void assign(RealEstateRow& r, const Fields& f)
{
    r = { f[0], f[1], f[2], f[3] };
}
void assign(VehicleRow& r, const Fields& f)
{
    r = { f[0], f[1], f[2] };
}

} // namespace

Fields PropertyList::fieldsOf(const RealEstateRow& r)
{
    return { r.name, r.ownership, r.address, r.area };
}

Fields PropertyList::fieldsOf(const VehicleRow& r)
{
    // A vehicle has no area: the fourth field comes back empty, matching what insert keeps.
    return { r.make, r.ownership, r.registration, QString() };
}

QString objectLimitMessage(const QString& kindName)
{
    return QStringLiteral("Объектов вида \"") + kindName + QStringLiteral("\" можно указать не более ")
        + QString::number(PropertyList::kMaxObjectsPerKind) + QStringLiteral(".");
}

PropertyList::PropertyList(bool vehicles)
    : m_vehicles(vehicles)
{ }

int PropertyList::kindCount() const
{
    return m_vehicles ? VehicleSection::kKindCount : RealEstateSection::kKindCount;
}

QString PropertyList::kindName(bool vehicles, int kind)
{
    return vehicles ? vehicleKindName(kind) : realEstateKindName(kind);
}

int PropertyList::countOfKind(int kind) const
{
    int n = 0;
    for (const Object& object : m_objects)
        n += object.kind == kind ? 1 : 0;
    return n;
}

void PropertyList::clear()
{
    m_objects.clear();
    m_realEstate = RealEstateSection {};
    m_vehicleSection = VehicleSection {};
}

PropertyList::Added PropertyList::add(const Object& object)
{
    Added result;
    // Only the section's own fields are checked, so an empty fourth field never refuses a vehicle.
    // The first empty field is reported 1-based: an empty address (index 2) gives field 3.
    for (int i = 0; i < fieldCount(); ++i) {
        if (object.fields[i].isEmpty()) {
            result.message
                = Message { kMissingFieldsMessage, kErrorCaption, MessageIcon::Error, MessageButtons::Ok };
            result.field = i + 1;
            return result;
        }
    }
    // An unknown kind is refused with no message and no field to correct.
    if (object.kind < 1 || object.kind > kindCount())
        return result;
    // With 99 objects of the kind already listed, the 100th is refused.
    if (countOfKind(object.kind) >= kMaxObjectsPerKind) {
        result.message = Message { objectLimitMessage(kindName(m_vehicles, object.kind)), kAttentionCaption,
            MessageIcon::Information, MessageButtons::Ok };
        return result;
    }
    insert(object);
    result.added = true;
    return result;
}

void PropertyList::insert(const Object& object)
{
    if (object.kind < 1 || object.kind > kindCount())
        return;
    Object kept = object;
    // Whatever area the caller passed, a vehicle keeps an empty fourth field, so the flat list and
    // bringBack agree.
    if (m_vehicles)
        kept.fields[3].clear();
    if (m_vehicles) {
        VehicleRow row;
        assign(row, kept.fields);
        m_vehicleSection.addObject(kept.kind, row);
    } else {
        RealEstateRow row;
        assign(row, kept.fields);
        m_realEstate.addObject(kept.kind, row);
    }
    m_objects.append(kept);
}

bool PropertyList::insertRead(const Object& object)
{
    // Unlike add, empty fields other than the first are accepted here.
    if (object.kind < 1 || object.kind > kindCount() || object.fields[0].isEmpty())
        return false;
    insert(object);
    return true;
}

int PropertyList::listIndexOfRow(int row) const
{
    const int kind = at(row).kind;
    int index = 0;
    // Example: kinds 2, 1, 2 in rows 1..3. Row 3 has one earlier kind-2 row, so its list index is
    // 1.
    for (int r = 1; r < row; ++r)
        index += at(r).kind == kind ? 1 : 0;
    return index;
}

void PropertyList::remove(int row)
{
    if (row < 1 || row > count())
        return;
    const int kind = at(row).kind;
    auto removeFrom = [&](auto& section) {
        auto& list = section.kinds.at(kind - 1);
        // count() is taken before the object leaves m_objects, so it is 1 for the only object.
        if (count() > 1) {
            // The object of this very row goes, even when another object of its kind holds the
            // same texts: a kind list keeps the order of the objects, so the row's place among
            // the objects of its kind is its place in the list.
            const int index = listIndexOfRow(row);
            if (index < list.size())
                list.removeAt(index);
        } else if (!list.isEmpty()) {
            // The only object: its kind list keeps one empty row, as at the start.
            list.first() = {};
        }
    };
    if (m_vehicles)
        removeFrom(m_vehicleSection);
    else
        removeFrom(m_realEstate);
    // The flat list goes last, because listIndexOfRow above reads it with the row still present.
    m_objects.removeAt(row - 1);
}

std::optional<PropertyList::Object> PropertyList::bringBack(int row) const
{
    if (row < 1 || row > count())
        return std::nullopt;
    const int kind = at(row).kind;
    // The texts come from the kind list, as the record and printing hold them.
    const int index = listIndexOfRow(row);
    Object object { kind, {} };
    if (m_vehicles)
        object.fields = fieldsOf(m_vehicleSection.kinds.at(kind - 1).at(index));
    else
        object.fields = fieldsOf(m_realEstate.kinds.at(kind - 1).at(index));
    return object;
}

} // namespace quillet
