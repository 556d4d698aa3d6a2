/*
 * Drives scanners through SANE on a detached worker thread while the calling thread waits, with a
 * time limit on each SANE call. listScanners and scanPages first claim a process-wide flag, so
 * only one session talks to SANE at a time. The worker runs init, device choice, open, option
 * setup, page scanning and exit, and records each call's name and start in a Shared block held by
 * shared_ptr, so either side may outlive the other. Pages pass from worker to caller one at a time
 * through a deque under the mutex, and a condition variable wakes each side. When a call overruns,
 * the waiter marks the block abandoned and returns with an error, leaving the worker to finish and
 * release SANE alone.
 */
#include "quillet/scan/Scanner.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace quillet::scan {

namespace {

using Clock = std::chrono::steady_clock;

// SANE keeps global state between sane_init and sane_exit: one thread at a time talks to it. A
// thread left behind in a call that never returned keeps it until it does.
std::mutex g_saneMutex;
// Set from a successful claimSane until the worker's finish. A worker stuck inside a SANE call
// keeps it set, so every later claim fails with busyText until that call returns.
bool g_saneBusy = false;

// Tests and sets under the mutex, so two callers racing here cannot both start a session. The
// matching release comes from finish at the end of the worker thread, not from the caller.
bool claimSane()
{
    const std::lock_guard lock(g_saneMutex);
    if (g_saneBusy)
        return false;
    g_saneBusy = true;
    return true;
}

void releaseSane()
{
    const std::lock_guard lock(g_saneMutex);
    g_saneBusy = false;
}

// Given as the error when claimSane finds an earlier session, possibly abandoned, still holding
// SANE.
QString busyText()
{
    return QStringLiteral(
        "Сканер ещё не ответил на прошлую команду, которая не завершилась вовремя. "
        "Проверьте, включён и подключён ли сканер, и повторите позже или перезапустите программу.");
}

// Whole seconds, truncated, when the limit is at least one second: 1500 ms gives "1". Below a
// second, the fraction with two significant digits: 250 ms gives "0.25".
QString seconds(std::chrono::milliseconds limit)
{
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    return whole >= 1 ? QString::number(whole) : QString::number(double(limit.count()) / 1000.0, 'g', 2);
}

// What SANE's status means for the person at the scanner.
QString statusText(SANE_Status status)
{
    // Any status not listed falls through to the generic text carrying its numeric value.
    switch (status) {
    case SANE_STATUS_GOOD:
        return QStringLiteral("готово");
    case SANE_STATUS_UNSUPPORTED:
        return QStringLiteral("сканер не поддерживает эту операцию");
    case SANE_STATUS_CANCELLED:
        return QStringLiteral("сканирование отменено");
    case SANE_STATUS_DEVICE_BUSY:
        return QStringLiteral("сканер занят другой программой");
    case SANE_STATUS_INVAL:
        return QStringLiteral("сканер отверг параметры сканирования или не может открыть документ");
    case SANE_STATUS_EOF:
        return QStringLiteral("сканер не дал данных");
    case SANE_STATUS_JAMMED:
        return QStringLiteral("в сканере застряла бумага");
    case SANE_STATUS_NO_DOCS:
        return QStringLiteral("в устройстве подачи нет листов");
    case SANE_STATUS_COVER_OPEN:
        return QStringLiteral("открыта крышка сканера");
    case SANE_STATUS_IO_ERROR:
        return QStringLiteral("ошибка связи со сканером (он отключён?)");
    case SANE_STATUS_NO_MEM:
        return QStringLiteral("недостаточно памяти");
    case SANE_STATUS_ACCESS_DENIED:
        return QStringLiteral("нет доступа к сканеру");
    }
    return QStringLiteral("ошибка сканера %1").arg(int(status));
}

// What the SANE thread and the thread waiting for it share; either may outlive the other.
struct Shared {
    // Guards every field below; changes are signalled through changed, which both sides wait on.
    std::mutex mutex;
    std::condition_variable changed;
    // Set and cleared by timed. waitFor measures an overrun from callStarted only while this is
    // non-null, so time the worker spends between calls is never counted against the limit.
    const char* call = nullptr; // the SANE call in progress
    Clock::time_point callStarted;
    // The worker pushes only when the deque is empty, so it holds at most one page.
    std::deque<QImage> pages; // scanned, not yet taken
    // Set only by finish, after SANE has been released.
    bool finished = false;
    bool cancelled = false; // the waiting side asked for the scan to end
    bool abandoned = false; // the waiting side has gone; the SANE thread cleans up alone
    // The caller's stop flag, looked at by the SANE thread between its calls while the caller
    // waits (never after: it belongs to the caller).
    const std::atomic<bool>* stop = nullptr;
    QString error;
    QStringList notes;
    QString device;
    std::vector<ScannerDevice> devices;
    // Incremented by scanSession for each page pushed.
    int produced = 0;
};

// Runs one SANE call, telling the waiting side when it started and when it ended.
template <typename Call> auto timed(Shared& shared, const char* name, Call call)
{
    {
        // The name is kept as a bare pointer for waitFor's error text, so it must be a string
        // literal, as at every call here. The lock is not held during the call itself, so the
        // waiter can read the call and its start time while the call blocks.
        const std::lock_guard lock(shared.mutex);
        shared.call = name;
        shared.callStarted = Clock::now();
    }
    auto result = call();
    {
        const std::lock_guard lock(shared.mutex);
        shared.call = nullptr;
    }
    // The notification wakes a waiter that is timing this call, so it re-checks against the next
    // call's start rather than the finished one.
    shared.changed.notify_all();
    return result;
}

void setError(Shared& shared, const QString& error)
{
    // Keeps only the first error, so failures that follow from it do not replace it. waitFor
    // writes its time-limit message directly; after an overrun, errors the worker sets later leave
    // that message in place.
    const std::lock_guard lock(shared.mutex);
    if (shared.error.isEmpty())
        shared.error = error;
}

void addNote(Shared& shared, const QString& note)
{
    const std::lock_guard lock(shared.mutex);
    // Drops duplicates, so a note raised for every page, such as the colour note, appears once.
    if (!shared.notes.contains(note))
        shared.notes.append(note);
}

// Whether the scan is to end. SANE lets sane_cancel be called from another thread while a call
// blocks, but backends are not all safe with it (one closes the file a read is blocked in): the
// SANE thread ends the scan itself between two calls, and a call that blocks for good is left to
// the time limit.
bool cancelled(Shared& shared)
{
    const std::lock_guard lock(shared.mutex);
    // Once seen, the stop request is latched into cancelled, so later checks no longer depend on
    // the caller's flag.
    if (!shared.abandoned && shared.stop && shared.stop->load(std::memory_order_relaxed))
        shared.cancelled = true;
    return shared.cancelled || shared.abandoned;
}

// Called exactly once at every exit of both worker bodies shown here.
void finish(const std::shared_ptr<Shared>& shared)
{
    // SANE is free before the waiting side hears of the end, so that it can scan again at once.
    releaseSane();
    {
        const std::lock_guard lock(shared->mutex);
        shared->finished = true;
    }
    shared->changed.notify_all();
}

// Waits for the SANE thread to finish (or to hand over a page, when `page` is given), never
// longer than `limit` for any one of its calls; stops the scan when `stop` is set. Returns false
// when a call overran the limit: the SANE thread is then abandoned.
bool waitFor(Shared& shared, std::chrono::milliseconds limit, const std::atomic<bool>* stop, QImage* page)
{
    // A unique_lock, because wait_until below releases and retakes it.
    std::unique_lock lock(shared.mutex);
    for (;;) {
        // In page mode a queued page is taken before finished is checked, so the last page is
        // still delivered after the worker has finished. The notify wakes a worker waiting for the
        // deque to empty.
        if (page && !shared.pages.empty() && !shared.cancelled) {
            *page = std::move(shared.pages.front());
            shared.pages.pop_front();
            lock.unlock();
            shared.changed.notify_all();
            return true;
        }
        // Finished with nothing queued returns true and leaves *page null; scanPages reads that as
        // the end of the scan.
        if (shared.finished)
            return true;
        // Latches the stop request once: the queued page is dropped, and the worker, woken, stops
        // at its next cancelled check or its wait for the deque.
        if (stop && stop->load(std::memory_order_relaxed) && !shared.cancelled) {
            shared.cancelled = true;
            shared.pages.clear();
            shared.changed.notify_all();
        }
        const Clock::time_point now = Clock::now();
        // Only a call in progress is timed. For example, with a 30 000 ms limit and sane_read
        // blocked that long, the message names sane_read and 30 s, replacing any earlier error.
        if (shared.call && now - shared.callStarted >= limit) {
            shared.abandoned = true;
            const QString device
                = shared.device.isEmpty() ? QString() : QStringLiteral(" «%1»").arg(shared.device);
            shared.error
                = QStringLiteral("Сканер%1 не ответил за %2 с (%3). Проверьте, включён и подключён ли он.")
                      .arg(device, seconds(limit), QString::fromLatin1(shared.call));
            shared.changed.notify_all();
            return false;
        }
        // The stop flag cannot wake this wait: it is looked at ten times a second.
        Clock::time_point until = shared.call ? shared.callStarted + limit : now + limit;
        // The wait otherwise runs until the current call would overrun. For example, with a 5 s
        // limit and a call started 2 s ago it sleeps 3 s; with a stop flag to poll, it sleeps at
        // most 100 ms.
        if (stop)
            until = std::min(until, now + std::chrono::milliseconds(100));
        // Also woken by notify_all from timed, finish, or the page handover, and the loop then
        // checks everything again.
        shared.changed.wait_until(lock, until);
    }
}

// --- Options -------------------------------------------------------------------------------

class Options {
public:
    // Option access on an open handle. Every SANE call goes through timed so the waiter can see
    // it. The handle is not owned here: scanSession closes it.
    Options(Shared& shared, SANE_Handle handle)
        : m_shared(shared)
        , m_handle(handle)
    { }

    // The option of that name, active or not; -1 when the device has none.
    int find(const char* name) const
    {
        SANE_Int count = 0;
        const SANE_Status status = timed(m_shared, "sane_control_option",
            [&] { return sane_control_option(m_handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr); });
        if (status != SANE_STATUS_GOOD)
            return -1;
        // Option 0 holds the option count, so names are searched from index 1. Each descriptor
        // costs one timed call, so a lookup makes one call per option before the match.
        for (SANE_Int i = 1; i < count; ++i) {
            const SANE_Option_Descriptor* d = descriptor(i);
            if (d && d->name && std::strcmp(d->name, name) == 0)
                return i;
        }
        return -1;
    }

    const SANE_Option_Descriptor* descriptor(int index) const
    {
        return timed(m_shared, "sane_get_option_descriptor",
            [&] { return sane_get_option_descriptor(m_handle, index); });
    }

    bool usable(int index) const
    {
        // Index -1 from find, and index 0, the count option, are never usable.
        const SANE_Option_Descriptor* d = index > 0 ? descriptor(index) : nullptr;
        return d && SANE_OPTION_IS_ACTIVE(d->cap) && SANE_OPTION_IS_SETTABLE(d->cap);
    }

    SANE_Status set(int index, void* value)
    {
        SANE_Int info = 0;
        return timed(m_shared, "sane_control_option",
            [&] { return sane_control_option(m_handle, index, SANE_ACTION_SET_VALUE, value, &info); });
    }

    QString stringValue(int index) const
    {
        const SANE_Option_Descriptor* d = descriptor(index);
        if (!d || d->type != SANE_TYPE_STRING || d->size <= 0 || !SANE_OPTION_IS_ACTIVE(d->cap))
            return {};
        // One byte more than the option's size, so the value stays terminated even when the
        // backend fills all size bytes.
        QByteArray value(d->size + 1, '\0');
        const SANE_Status status = timed(m_shared, "sane_control_option", [&] {
            return sane_control_option(m_handle, index, SANE_ACTION_GET_VALUE, value.data(), nullptr);
        });
        return status == SANE_STATUS_GOOD ? QString::fromUtf8(value.constData()) : QString();
    }

    QStringList stringList(int index) const
    {
        QStringList list;
        const SANE_Option_Descriptor* d = descriptor(index);
        // A string-list constraint ends at a null pointer; any other constraint type gives an
        // empty list.
        if (d && d->type == SANE_TYPE_STRING && d->constraint_type == SANE_CONSTRAINT_STRING_LIST)
            for (const SANE_String_Const* s = d->constraint.string_list; s && *s; ++s)
                list.append(QString::fromUtf8(*s));
        return list;
    }

    // The resolution now set, in dots per inch; 0 when the device does not say.
    int resolution() const
    {
        const int index = find(SANE_NAME_SCAN_RESOLUTION);
        const SANE_Option_Descriptor* d = index > 0 ? descriptor(index) : nullptr;
        if (!d || !SANE_OPTION_IS_ACTIVE(d->cap) || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED)
            || d->size < SANE_Int(sizeof(SANE_Word)))
            return 0;
        // Sized for the whole value plus one word, since GET_VALUE writes size bytes and the
        // option may be an array; only the first word is used.
        std::vector<SANE_Word> value(size_t(d->size) / sizeof(SANE_Word) + 1);
        const SANE_Status status = timed(m_shared, "sane_control_option", [&] {
            return sane_control_option(m_handle, index, SANE_ACTION_GET_VALUE, value.data(), nullptr);
        });
        if (status != SANE_STATUS_GOOD)
            return 0;
        // A fixed value is rounded to the nearest integer: 299.6 gives 300.
        return d->type == SANE_TYPE_FIXED ? int(SANE_UNFIX(value[0]) + 0.5) : value[0];
    }

    // Sets the resolution nearest to `dpi` that the device offers.
    void setResolution(int dpi)
    {
        const int index = find(SANE_NAME_SCAN_RESOLUTION);
        if (!usable(index))
            return;
        const SANE_Option_Descriptor* d = descriptor(index);
        const bool fixed = d->type == SANE_TYPE_FIXED;
        if (!fixed && d->type != SANE_TYPE_INT)
            return;
        auto toDpi = [&](SANE_Word w) { return fixed ? SANE_UNFIX(w) : double(w); };
        // With no constraint, the requested value is sent as it is.
        double best = dpi;
        if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
            const SANE_Word* list = d->constraint.word_list;
            // word_list[0] holds the count. The first entry seeds best, then the nearest wins: for
            // 328 in a list of 150, 300 and 600, the differences are 178, 28 and 272, so 300 is
            // chosen.
            for (SANE_Word i = 1; i <= list[0]; ++i)
                if (i == 1 || std::abs(toDpi(list[i]) - dpi) < std::abs(best - dpi))
                    best = toDpi(list[i]);
        } else if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
            const SANE_Range* range = d->constraint.range;
            // Clamped into the range, then snapped to the step from min. For example, range 50 to
            // 1200 with step 25 and a request of 328 gives 50 + round(278/25)·25 = 325.
            best = std::clamp(double(dpi), toDpi(range->min), toDpi(range->max));
            const double quant = toDpi(range->quant);
            if (quant > 0)
                best = toDpi(range->min) + std::round((best - toDpi(range->min)) / quant) * quant;
        }
        // Every word of the option gets the same value, and at least one word is sent. The result
        // is not checked here: scanSession reads the resolution back and notes any difference.
        std::vector<SANE_Word> value(std::max<size_t>(1, size_t(d->size) / sizeof(SANE_Word)),
            fixed ? SANE_FIX(best) : SANE_Word(std::lround(best)));
        set(index, value.data());
    }

    // Grey when the device offers it.
    void setGrey()
    {
        const int index = find(SANE_NAME_SCAN_MODE);
        if (!usable(index))
            return;
        const QStringList modes = stringList(index);
        QString grey;
        // An exact, case-insensitive match with the standard grey name comes first. Failing that,
        // any mode containing gray or grey is used, the last one in the list winning. With no grey
        // mode the setting is left unchanged, and toGrey converts colour frames instead.
        for (const QString& mode : modes)
            if (mode.compare(QLatin1StringView(SANE_VALUE_SCAN_MODE_GRAY), Qt::CaseInsensitive) == 0)
                grey = mode;
        if (grey.isEmpty())
            for (const QString& mode : modes)
                if (mode.contains(QStringLiteral("gray"), Qt::CaseInsensitive)
                    || mode.contains(QStringLiteral("grey"), Qt::CaseInsensitive))
                    grey = mode;
        if (!grey.isEmpty())
            setString(index, grey);
    }

    SANE_Status setString(int index, const QString& text)
    {
        // SANE reads the option's full size in bytes, so the text is padded with zeros to that
        // size. Text leaving no room for the terminator is refused as INVAL without calling the
        // device.
        const SANE_Option_Descriptor* d = descriptor(index);
        QByteArray value = text.toUtf8();
        if (!d || value.size() + 1 > d->size)
            return SANE_STATUS_INVAL;
        value.resize(d->size, '\0');
        return set(index, value.data());
    }

    // Chooses the feeder or the glass; an error for the user when the scanner has no such source.
    QString setSource(ScannerSource source, const QString& device)
    {
        // Default keeps whatever source the device is already set to.
        if (source == ScannerSource::Default)
            return {};
        const int index = find(SANE_NAME_SCAN_SOURCE);
        const QStringList sources = usable(index) ? stringList(index) : QStringList();
        QString chosen;
        // For Feeder, the first feeder source is taken, then replaced by any later one without
        // duplex in its name, so the last non-duplex feeder wins. For ADF Duplex then ADF Front,
        // ADF Front is chosen. For Flatbed, the first non-feeder source naming flatbed or normal
        // is taken.
        for (const QString& s : sources) {
            const bool feeder = isFeeder(s);
            if (source == ScannerSource::Feeder && feeder
                && (chosen.isEmpty() || !s.contains(QStringLiteral("duplex"), Qt::CaseInsensitive)))
                chosen = s;
            if (source == ScannerSource::Flatbed && !feeder && chosen.isEmpty()
                && (s.contains(QStringLiteral("flatbed"), Qt::CaseInsensitive)
                    || s.contains(QStringLiteral("normal"), Qt::CaseInsensitive)))
                chosen = s;
        }
        if (chosen.isEmpty()) {
            // A scanner with no choice of source is a flatbed one.
            if (source == ScannerSource::Flatbed && sources.isEmpty())
                return {};
            // Lists what the device does offer, so the user can tell what to choose instead.
            const QString offered = sources.isEmpty()
                ? QString()
                : QStringLiteral(" (есть: %1)").arg(sources.join(QStringLiteral(", ")));
            return source == ScannerSource::Feeder
                ? QStringLiteral("У сканера «%1» нет устройства подачи листов%2.").arg(device, offered)
                : QStringLiteral("У сканера «%1» нет планшета%2.").arg(device, offered);
        }
        // chosen is non-empty only when sources came from a usable option, so index is valid here.
        const SANE_Status status = setString(index, chosen);
        if (status != SANE_STATUS_GOOD)
            return QStringLiteral("Сканер «%1» не переключается на «%2»: %3.")
                .arg(device, chosen, statusText(status));
        return {};
    }

    // Whether the scanner now takes its pages from a feeder.
    bool feeds() const
    {
        // Reads the current source, so under Default it reflects the device's own setting; any
        // name that isFeeder accepts, duplex included, counts.
        const int index = find(SANE_NAME_SCAN_SOURCE);
        return index > 0 && isFeeder(stringValue(index));
    }

    // A device option as scanimage takes it; an error for the user when it cannot be set.
    QString setUserOption(const QString& name, const QString& text, const QString& device)
    {
        // Names are compared byte for byte with the descriptors' names, so case matters.
        const int index = find(name.toUtf8().constData());
        if (index < 0)
            return QStringLiteral("У сканера «%1» нет параметра «%2».").arg(device, name);
        if (!usable(index))
            return QStringLiteral("Параметр «%2» сканера «%1» сейчас недоступен или не изменяется.")
                .arg(device, name);
        const SANE_Option_Descriptor* d = descriptor(index);
        const QString bad = QStringLiteral("Недопустимое значение «%1» параметра «%2» сканера «%3».")
                                .arg(text, name, device);
        SANE_Status status = SANE_STATUS_GOOD;
        // One value per SANE_Word in the option's size, at least one; a negative size counts as
        // zero.
        const size_t words = std::max<size_t>(1, size_t(std::max<SANE_Int>(d->size, 0)) / sizeof(SANE_Word));
        switch (d->type) {
        case SANE_TYPE_BOOL: {
            const QString t = text.trimmed().toLower();
            SANE_Word value;
            // Accepted after trimming and lowering case: yes, true, 1 or on, and no, false, 0 or
            // off; anything else is refused as a bad value.
            if (t == u"yes" || t == u"true" || t == u"1" || t == u"on")
                value = SANE_TRUE;
            else if (t == u"no" || t == u"false" || t == u"0" || t == u"off")
                value = SANE_FALSE;
            else
                return bad;
            status = set(index, &value);
            break;
        }
        case SANE_TYPE_INT:
        case SANE_TYPE_FIXED: {
            bool ok = false;
            QString number = text.trimmed();
            // Strips one trailing unit, case-sensitive and only at the very end: "300dpi" becomes
            // "300", "12.5mm" becomes "12.5".
            number.remove(QRegularExpression(QStringLiteral("(dpi|mm|%|us|bit)$")));
            const double value = number.toDouble(&ok);
            // "nan" and "inf" read as numbers too: none of them is a setting, and NaN would pass
            // the range check below to SANE_FIX and lround, where it is undefined.
            if (!ok || !std::isfinite(value)
                || std::abs(value) > 32767.0 * (d->type == SANE_TYPE_INT ? 65536.0 : 1.0))
                return bad;
            // Every word gets the same value. lround rounds halves away from zero, so 2.5 gives 3
            // for an INT option.
            std::vector<SANE_Word> values(
                words, d->type == SANE_TYPE_FIXED ? SANE_FIX(value) : SANE_Word(std::lround(value)));
            status = set(index, values.data());
            break;
        }
        case SANE_TYPE_STRING:
            status = setString(index, text);
            if (status == SANE_STATUS_INVAL && text.toUtf8().size() + 1 > d->size)
                return bad;
            break;
        // A button takes no value; setting it presses it.
        case SANE_TYPE_BUTTON:
            status = set(index, nullptr);
            break;
        default:
            return QStringLiteral("Параметр «%2» сканера «%1» не задаётся значением.").arg(device, name);
        }
        // INVAL means the device refused the value, and it is reported with the bad-value text;
        // any other failure is reported through statusText.
        if (status == SANE_STATUS_INVAL)
            return bad;
        if (status != SANE_STATUS_GOOD)
            return QStringLiteral("Параметр «%2» сканера «%1» не установлен: %3.")
                .arg(device, name, statusText(status));
        return {};
    }

private:
    static bool isFeeder(const QString& source)
    {
        // Substrings in any case; any source containing duplex counts as a feeder.
        return source.contains(QStringLiteral("adf"), Qt::CaseInsensitive)
            || source.contains(QStringLiteral("feeder"), Qt::CaseInsensitive)
            || source.contains(QStringLiteral("automatic document"), Qt::CaseInsensitive)
            || source.contains(QStringLiteral("duplex"), Qt::CaseInsensitive);
    }

    Shared& m_shared;
    SANE_Handle m_handle;
};

// --- Pages ---------------------------------------------------------------------------------

// One frame as the scanner sends it: grey or all three colours, or one colour of a three-pass
// scanner.
struct Frame {
    // Zero-initialised until sane_get_parameters fills it.
    SANE_Parameters parameters {};
    QByteArray data;
};

// The grey level of sample `x` of a channel row, whatever its depth (1 bit: 1 is black).
int sample(const uchar* row, int x, int depth, int channels, int channel)
{
    if (depth == 1) {
        // Bits are packed most significant first across channels: for x = 3 in a one-channel row,
        // the bit is the fourth from the top of byte 0, and a set bit gives black, 0.
        const int bit = x * channels + channel;
        return (row[bit / 8] >> (7 - bit % 8)) & 1 ? 0 : 255;
    }
    if (depth == 16) {
        quint16 value;
        std::memcpy(&value, row + 2 * (x * channels + channel), 2); // in the machine's byte order
        // A 16-bit sample keeps only its high byte: 0xABCD gives 0xAB.
        return value >> 8;
    }
    return row[x * channels + channel];
}

// The frames of one page as a grey image; a null image when they do not make one.
QImage toGrey(const std::vector<Frame>& frames, int lines, bool& colour)
{
    // frames must not be empty, since front is read unchecked; scanOnePage always pushes at least
    // one frame before calling this.
    const SANE_Parameters& p = frames.front().parameters;
    const int width = p.pixels_per_line;
    if (width <= 0 || lines <= 0)
        return {};
    // Grey bytes whose rows QImage can take as they are become the image without a copy.
    if (frames.size() == 1 && p.format == SANE_FRAME_GRAY && p.depth == 8 && p.bytes_per_line % 4 == 0
        && frames.front().data.size() >= qint64(p.bytes_per_line) * lines
        && quintptr(frames.front().data.constData()) % 4 == 0) {
        // QImage needs 32-bit aligned rows, hence the checks above on bytes_per_line and the data
        // address. The heap copy shares the frame's bytes implicitly, and the cleanup function
        // deletes it, so the pixels live as long as the image after the frames are gone.
        colour = false;
        auto* bytes = new QByteArray(frames.front().data);
        return QImage(
            reinterpret_cast<const uchar*>(bytes->constData()), width, lines, p.bytes_per_line,
            QImage::Format_Grayscale8, [](void* held) { delete static_cast<QByteArray*>(held); }, bytes);
    }
    // Null when the allocation fails, for example on a very large page; the caller then reports
    // that no image arrived.
    QImage image(width, lines, QImage::Format_Grayscale8);
    if (image.isNull())
        return {};
    // White first, so rows missing from short data, and colours with no frame, read as blank
    // paper.
    image.fill(255);
    colour = p.format != SANE_FRAME_GRAY;
    const uchar* planes[3] = { nullptr, nullptr, nullptr };
    const Frame* bpl[3] = { nullptr, nullptr, nullptr };
    // Three-pass frames are indexed by colour; a colour with no frame contributes 255 to the mix.
    for (const Frame& f : frames) {
        const int plane = f.parameters.format == SANE_FRAME_RED ? 0
            : f.parameters.format == SANE_FRAME_GREEN           ? 1
            : f.parameters.format == SANE_FRAME_BLUE            ? 2
                                                                : -1;
        if (plane >= 0) {
            planes[plane] = reinterpret_cast<const uchar*>(f.data.constData());
            bpl[plane] = &f;
        }
    }
    for (int y = 0; y < lines; ++y) {
        uchar* out = image.scanLine(y);
        // Grey and packed RGB pages are read from the first frame alone, with its row length.
        if (p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB) {
            const Frame& f = frames.front();
            const qsizetype offset = qsizetype(y) * p.bytes_per_line;
            if (offset + p.bytes_per_line > f.data.size())
                break; // a page ended early: the rest stays white
            const uchar* row = reinterpret_cast<const uchar*>(f.data.constData()) + offset;
            // 8-bit grey rows are copied directly; only the first width bytes of each row are
            // used, and any padding is dropped.
            if (p.format == SANE_FRAME_GRAY && p.depth == 8) {
                std::memcpy(out, row, size_t(width));
                continue;
            }
            // qGray weighs red, green and blue as 11, 16 and 5 out of 32: pure red 255 gives 87.
            for (int x = 0; x < width; ++x)
                out[x] = p.format == SANE_FRAME_GRAY
                    ? uchar(sample(row, x, p.depth, 1, 0))
                    : uchar(qGray(sample(row, x, p.depth, 3, 0), sample(row, x, p.depth, 3, 1),
                        sample(row, x, p.depth, 3, 2)));
        } else {
            int rgb[3] = { 255, 255, 255 };
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < 3; ++c) {
                    if (!bpl[c])
                        continue;
                    // Each colour plane uses its own row length and is skipped where its data is
                    // short.
                    const qsizetype offset = qsizetype(y) * bpl[c]->parameters.bytes_per_line;
                    if (offset + bpl[c]->parameters.bytes_per_line <= bpl[c]->data.size())
                        rgb[c] = sample(planes[c] + offset, x, bpl[c]->parameters.depth, 1, 0);
                }
                out[x] = uchar(qGray(rgb[0], rgb[1], rgb[2]));
            }
        }
    }
    return image;
}

bool supported(const SANE_Parameters& p)
{
    // Accepts depths 1, 8 and 16 in grey, RGB or a single colour, and rows long enough to hold
    // every sample. For example, 2550 pixels of 16-bit RGB need 122 400 bits, that is 15 300 bytes
    // per line. 1-bit RGB is refused.
    const bool depth = p.depth == 1 || p.depth == 8 || p.depth == 16;
    const int channels = p.format == SANE_FRAME_RGB ? 3 : 1;
    const qint64 bits = qint64(p.pixels_per_line) * channels * p.depth;
    return depth && p.pixels_per_line > 0 && p.format <= SANE_FRAME_BLUE && p.bytes_per_line > 0
        && qint64(p.bytes_per_line) * 8 >= bits && !(p.format == SANE_FRAME_RGB && p.depth == 1);
}

// Page puts an image in page; NoMore means no sheet was there; Stopped is a cancel; Failed has set
// the error.
enum class PageEnd { Page, NoMore, Stopped, Failed };

// Scans one page (all its frames); NoMore when the feeder is empty.
PageEnd scanOnePage(Shared& shared, SANE_Handle handle, const ScanRequest& request, int number, QImage& page)
{
    // Copied once, so the messages below need no lock to name the device.
    const QString device = shared.device;
    auto fail = [&](SANE_Status status) {
        setError(shared,
            QStringLiteral("Сканер «%1», страница %2: %3.").arg(device).arg(number).arg(statusText(status)));
        return PageEnd::Failed;
    };
    std::vector<Frame> frames;
    int lines = 0;
    // Each pass starts one frame; a three-pass scanner needs up to three starts for a single page.
    for (;;) {
        if (cancelled(shared))
            return PageEnd::Stopped;
        const SANE_Status started = timed(shared, "sane_start", [&] { return sane_start(handle); });
        // A cancel during start is a stop, not an error.
        if (started == SANE_STATUS_CANCELLED)
            return PageEnd::Stopped;
        // An empty feeder ends a stack; so does a device with nothing more to give after a page.
        if (frames.empty() && (started == SANE_STATUS_NO_DOCS || (started == SANE_STATUS_EOF && number > 1)))
            return PageEnd::NoMore;
        // Past the first frame, NO_DOCS or EOF is a real failure: a page was half delivered.
        if (started != SANE_STATUS_GOOD)
            return fail(started);
        Frame frame;
        if (timed(
                shared, "sane_get_parameters", [&] { return sane_get_parameters(handle, &frame.parameters); })
                != SANE_STATUS_GOOD
            || !supported(frame.parameters)) {
            setError(shared,
                QStringLiteral("Сканер «%1», страница %2: сканер передаёт изображение в виде, "
                               "который программа не читает.")
                    .arg(device)
                    .arg(number));
            return PageEnd::Failed;
        }
        const SANE_Parameters& p = frame.parameters;
        // For example, 40 000 000 pixels at 5100 pixels per line allow 7843 lines.
        const qint64 maxLines = request.maxPixels / p.pixels_per_line;
        if (p.lines > maxLines) {
            setError(shared,
                QStringLiteral(
                    "Сканер «%1», страница %2: изображение %3×%4 точек слишком велико (предел %5 млн точек).")
                    .arg(device)
                    .arg(number)
                    .arg(p.pixels_per_line)
                    .arg(p.lines)
                    .arg(request.maxPixels / 1'000'000));
            return PageEnd::Failed;
        }
        // A scanner that does not know the page's length (-1 lines) sends until the end of it.
        const qint64 maxBytes = qint64(p.bytes_per_line) * (p.lines > 0 ? p.lines : maxLines);
        // Only a page of known length is reserved in advance; an unknown length could reach the
        // full pixel limit.
        if (p.lines > 0)
            frame.data.reserve(qsizetype(maxBytes));
        // A page of known length is read straight into its place; what comes beyond it, or a
        // page of unknown length, goes through a buffer of its own.
        QByteArray chunk;
        for (;;) {
            const qsizetype at = frame.data.size();
            const bool inPlace = p.lines > 0 && at < maxBytes;
            SANE_Byte* into = nullptr;
            SANE_Int room = 0;
            if (inPlace) {
                // At most 1 MiB per call, read into the frame's own tail. The frame grows by room
                // and is then trimmed to the length actually read.
                room = SANE_Int(std::min<qint64>(maxBytes - at, 1024 * 1024));
                frame.data.resize(at + room);
                into = reinterpret_cast<SANE_Byte*>(frame.data.data() + at);
            } else {
                chunk.resize(1024 * 1024);
                room = SANE_Int(chunk.size());
                into = reinterpret_cast<SANE_Byte*>(chunk.data());
            }
            SANE_Int length = 0;
            const SANE_Status status
                = timed(shared, "sane_read", [&] { return sane_read(handle, into, room, &length); });
            // A failed read counts no bytes. The clamp keeps a backend reporting more than room
            // from growing the data past what it wrote.
            if (status != SANE_STATUS_GOOD)
                length = 0;
            length = std::clamp<SANE_Int>(length, 0, room);
            if (inPlace)
                frame.data.resize(at + length);
            // EOF ends this frame, not the page; the outer loop decides whether more frames
            // follow.
            if (status == SANE_STATUS_EOF)
                break;
            if (status == SANE_STATUS_CANCELLED)
                return PageEnd::Stopped;
            // NO_DOCS counts as an empty feeder only before any data of the page arrived.
            if (status == SANE_STATUS_NO_DOCS && frames.empty() && frame.data.isEmpty())
                return PageEnd::NoMore;
            if (status != SANE_STATUS_GOOD)
                return fail(status);
            if (cancelled(shared))
                return PageEnd::Stopped;
            if (!inPlace) {
                if (p.lines > 0)
                    continue; // a scanner sending more than it said: the extra is not the page
                // The limit for a page of unknown length is bytes_per_line times maxLines.
                if (frame.data.size() + length > maxBytes) {
                    setError(shared,
                        QStringLiteral("Сканер «%1», страница %2: страница длиннее предела в %3 млн точек.")
                            .arg(device)
                            .arg(number)
                            .arg(request.maxPixels / 1'000'000));
                    return PageEnd::Failed;
                }
                frame.data.append(chunk.constData(), length);
            }
            // Runs on the SANE thread with the shared mutex held, and is skipped once the waiter
            // has abandoned the session. The total is -1 when the length is unknown.
            if (request.onData) {
                const std::lock_guard lock(shared.mutex);
                if (!shared.abandoned)
                    request.onData(number, frame.data.size(), p.lines > 0 ? maxBytes : -1);
            }
        }
        // An unknown length is taken from the whole rows received; with several frames, the
        // longest one sets the page height.
        const int frameLines = p.lines > 0 ? p.lines : int(frame.data.size() / p.bytes_per_line);
        lines = std::max(lines, frameLines);
        // A short page is kept, and toGrey leaves its missing rows white.
        if (p.lines > 0 && frame.data.size() < qint64(p.bytes_per_line) * p.lines)
            addNote(shared,
                QStringLiteral("Сканер «%1», страница %2: сканер передал страницу не полностью; "
                               "недостающая часть считается пустой.")
                    .arg(device)
                    .arg(number));
        const bool last = p.last_frame;
        frames.push_back(std::move(frame));
        // A page has at most three colour frames, so a device that never marks the last frame is
        // cut off at three.
        if (last || frames.size() >= 3)
            break;
    }
    bool colour = false;
    page = toGrey(frames, lines, colour);
    if (page.isNull()) {
        setError(shared,
            QStringLiteral("Сканер «%1», страница %2: сканер не передал изображения.")
                .arg(device)
                .arg(number));
        return PageEnd::Failed;
    }
    // A colour scan is still read, as grey; the note tells the user once.
    if (colour)
        addNote(shared,
            QStringLiteral("Сканер «%1» передаёт страницы в цвете; они читаются в оттенках серого.")
                .arg(device));
    return PageEnd::Page;
}

// Body of the worker thread for scanPages; it works on its own copy of request, taken by the
// thread's lambda. Every path ends in finish, and after a successful init each path calls
// sane_exit first.
void scanSession(const std::shared_ptr<Shared>& shared, const ScanRequest& request)
{
    SANE_Int version = 0;
    const SANE_Status initialised = timed(*shared, "sane_init", [&] { return sane_init(&version, nullptr); });
    if (initialised != SANE_STATUS_GOOD) {
        setError(*shared,
            QStringLiteral("Не удалось обратиться к сканерам (SANE): %1.").arg(statusText(initialised)));
        finish(shared);
        return;
    }
    QByteArray name = request.device.toUtf8();
    // With no device named, the first device SANE lists is used.
    if (name.isEmpty()) {
        const SANE_Device** list = nullptr;
        const SANE_Status listed
            = timed(*shared, "sane_get_devices", [&] { return sane_get_devices(&list, SANE_FALSE); });
        if (listed == SANE_STATUS_GOOD && list && list[0])
            name = list[0]->name;
    }
    {
        // Stored for waitFor's time-limit message, which reads it under the lock.
        const std::lock_guard lock(shared->mutex);
        shared->device = QString::fromUtf8(name);
    }
    const QString device = QString::fromUtf8(name);
    if (name.isEmpty()) {
        setError(*shared, QStringLiteral("Сканер не найден: проверьте, включён и подключён ли он."));
        timed(*shared, "sane_exit", [] {
            sane_exit();
            return 0;
        });
        finish(shared);
        return;
    }
    SANE_Handle handle = nullptr;
    const SANE_Status opened
        = timed(*shared, "sane_open", [&] { return sane_open(name.constData(), &handle); });
    if (opened != SANE_STATUS_GOOD) {
        setError(*shared,
            opened == SANE_STATUS_INVAL
                ? QStringLiteral("Сканер «%1» не найден: проверьте, включён и подключён ли он.").arg(device)
                : QStringLiteral("Не удалось открыть сканер «%1»: %2.").arg(device, statusText(opened)));
        timed(*shared, "sane_exit", [] {
            sane_exit();
            return 0;
        });
        finish(shared);
        return;
    }

    Options options(*shared, handle);
    // A source error skips all other settings. Grey mode and resolution are best effort and never
    // raise an error themselves.
    QString error = options.setSource(request.source, device);
    if (error.isEmpty()) {
        options.setGrey();
        options.setResolution(request.dotsPerInch);
        for (const auto& [option, value] : request.options) {
            error = options.setUserOption(option, value, device);
            if (!error.isEmpty())
                break;
        }
    }
    if (!error.isEmpty())
        setError(*shared, error);
    // Only a feeder scans page after page: either Feeder was requested, or Default with the
    // device's current source being a feeder.
    const bool stack = request.source == ScannerSource::Feeder
        || (request.source == ScannerSource::Default && error.isEmpty() && options.feeds());
    // The resolution actually set is read back. A mismatch is only noted, and the value labels
    // each page.
    int dpi = error.isEmpty() ? options.resolution() : 0;
    if (dpi > 0 && dpi != request.dotsPerInch)
        addNote(*shared,
            QStringLiteral(
                "Сканер «%1» не сканирует с разрешением %2\u00A0точек на дюйм; страницы сканируются с "
                "разрешением %3.")
                .arg(device)
                .arg(request.dotsPerInch)
                .arg(dpi));

    // Ends at the first error, which includes one from the options above, so a bad option scans
    // nothing.
    for (int number = 1; error.isEmpty(); ++number) {
        if (number > request.maxPages) {
            addNote(*shared,
                QStringLiteral("Сканер «%1»: прочитаны первые %2 страниц.")
                    .arg(device)
                    .arg(request.maxPages));
            break;
        }
        QImage page;
        const PageEnd end = scanOnePage(*shared, handle, request, number, page);
        if (end != PageEnd::Page) {
            // No sheet on the first page is an error. Later, the same result just ends the stack.
            if (end == PageEnd::NoMore && number == 1)
                setError(*shared,
                    stack ? QStringLiteral("Сканер «%1»: в устройстве подачи нет листов.").arg(device)
                          : QStringLiteral("Сканер «%1»: нет листа для сканирования.").arg(device));
            break;
        }
        if (dpi > 0) {
            // Dots per metre: 300 dpi / 0.0254 gives 11 811.
            const int perMetre = int(std::lround(dpi / 0.0254));
            page.setDotsPerMeterX(perMetre);
            page.setDotsPerMeterY(perMetre);
        }
        {
            // At most one page waits to be read while the next is scanned.
            std::unique_lock lock(shared->mutex);
            // Waits for the caller to take the previous page, so at most one page waits while the
            // next is scanned.
            shared->changed.wait(
                lock, [&] { return shared->pages.empty() || shared->cancelled || shared->abandoned; });
            if (shared->cancelled || shared->abandoned)
                break;
            shared->pages.push_back(std::move(page));
            ++shared->produced;
        }
        shared->changed.notify_all();
        // The glass gives a single page.
        if (!stack)
            break;
    }
    // Cancel, close, then exit, each timed, so that one of them hanging is reported by name like
    // any other call.
    timed(*shared, "sane_cancel", [&] {
        sane_cancel(handle);
        return 0;
    });
    timed(*shared, "sane_close", [&] {
        sane_close(handle);
        return 0;
    });
    timed(*shared, "sane_exit", [] {
        sane_exit();
        return 0;
    });
    finish(shared);
}

QString deviceText(const char* text)
{
    // A null field becomes an empty string; others are trimmed.
    return text ? QString::fromUtf8(text).trimmed() : QString();
}

} // namespace

// The thread is detached and holds its own shared_ptr. If waitFor gives up, this function returns
// the time-limit error, while the thread keeps SANE claimed until its call returns.
ScannerList listScanners(std::chrono::milliseconds callLimit)
{
    ScannerList result;
    if (!claimSane()) {
        result.error = busyText();
        return result;
    }
    auto shared = std::make_shared<Shared>();
    std::thread([shared] {
        SANE_Int version = 0;
        const SANE_Status initialised
            = timed(*shared, "sane_init", [&] { return sane_init(&version, nullptr); });
        if (initialised != SANE_STATUS_GOOD) {
            setError(*shared,
                QStringLiteral("Не удалось обратиться к сканерам (SANE): %1.").arg(statusText(initialised)));
            finish(shared);
            return;
        }
        const SANE_Device** list = nullptr;
        const SANE_Status listed
            = timed(*shared, "sane_get_devices", [&] { return sane_get_devices(&list, SANE_FALSE); });
        std::vector<ScannerDevice> devices;
        for (int i = 0; listed == SANE_STATUS_GOOD && list && list[i]; ++i)
            devices.push_back({ deviceText(list[i]->name), deviceText(list[i]->vendor),
                deviceText(list[i]->model), deviceText(list[i]->type) });
        if (listed != SANE_STATUS_GOOD)
            setError(
                *shared, QStringLiteral("Не удалось получить список сканеров: %1.").arg(statusText(listed)));
        timed(*shared, "sane_exit", [] {
            sane_exit();
            return 0;
        });
        {
            const std::lock_guard lock(shared->mutex);
            shared->devices = std::move(devices);
        }
        finish(shared);
    }).detach();
    // No stop flag and no page: this waits for finish, or until one call overruns callLimit.
    waitFor(*shared, callLimit, nullptr, nullptr);
    const std::lock_guard lock(shared->mutex);
    result.error = shared->error;
    // Devices are returned only when there is no error, so a partial list is never returned.
    if (result.error.isEmpty())
        result.devices = shared->devices;
    return result;
}

// Calls visit on the caller's thread for each page in turn, numbered from 1, while the worker may
// already be scanning the next.
ScanPagesResult scanPages(const ScanRequest& request, const std::function<void(int, const QImage&)>& visit,
    const std::atomic<bool>* stop)
{
    ScanPagesResult result;
    result.device = request.device;
    if (!claimSane()) {
        result.error = busyText();
        return result;
    }
    auto shared = std::make_shared<Shared>();
    // Handed to the worker, which latches it through cancelled between its calls.
    shared->stop = stop;
    std::thread([shared, request] { scanSession(shared, request); }).detach();
    for (;;) {
        // Checked before each wait, so a stop set during visit ends the scan without taking
        // another page.
        if (stop && stop->load(std::memory_order_relaxed)) {
            result.stopped = true;
            // Ends the page being scanned, and waits (within the limit) for the scanner to let go.
            if (!waitFor(*shared, request.callLimit, stop, nullptr))
                break;
            break;
        }
        QImage page;
        // False means a call overran: the session is abandoned and the error is already in shared.
        if (!waitFor(*shared, request.callLimit, stop, &page))
            break;
        // A null page means the worker finished, whether done, failed or stopped.
        if (page.isNull()) {
            result.stopped = result.stopped || (stop && stop->load(std::memory_order_relaxed));
            break;
        }
        ++result.pages;
        visit(result.pages, page);
    }
    const std::lock_guard lock(shared->mutex);
    // A stop counts only if the worker acted on it; a flag set after the worker had already
    // finished does not mark the result stopped.
    result.stopped = result.stopped || (stop && stop->load(std::memory_order_relaxed) && shared->cancelled);
    // Errors of a stopped scan are dropped, except a time-limit error from an abandoned session,
    // which is always kept.
    if (!result.stopped || shared->abandoned)
        result.error = shared->error;
    result.notes = shared->notes;
    result.device = shared->device;
    return result;
}

bool parseScannerOption(const QString& text, std::pair<QString, QString>& option)
{
    // Splits at the first equals sign, and the value keeps its spaces. The name is trimmed and its
    // leading dashes dropped: "--mode=Gray" gives ("mode", "Gray"). Text with no equals sign, one
    // at the start, or a name of only dashes and spaces is refused.
    const qsizetype equals = text.indexOf(u'=');
    if (equals <= 0)
        return false;
    QString name = text.left(equals).trimmed();
    while (name.startsWith(u'-'))
        name.remove(0, 1);
    if (name.isEmpty())
        return false;
    option = { name, text.mid(equals + 1) };
    return true;
}

} // namespace quillet::scan
