#pragma once

#include <QString>

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace quillet {

// Why something could not be done, in the program's own words, and what it concerns (the file's
// path, the field's name; empty when the message says it all). A low-level function gives the
// bare reason ("файл больше 16 МБ", "нет доступа") and its caller words the message around it,
// so that one reason reads right in a save, a print and a command-line run alike; a function
// whose message is told as it is ("Не удалось записать файл "…": нет места на диске") gives the
// whole of it.
struct Error {
    QString message;
    QString subject;

    bool operator==(const Error&) const = default;
};

// What a function that can fail gives back: its value, or an Error. A function that has to tell
// its failures apart (a file that could not be created from one that could not be written) gives
// an Error of its own kind, derived from Error, as `E`.
//
//     Result<QByteArray> read = readBoundedFile(path, limit);
//     if (!read.ok())
//         return Error{read.error().message, path};
//     use(read.value());
//
// error() of a result that is ok is an empty Error; value() of one that failed throws
// std::bad_variant_access, never gives a default.
template <typename T, typename E = Error> class [[nodiscard]] Result {
    static_assert(std::is_base_of_v<Error, E>, "a failure is an Error, perhaps of its own kind");

public:
    Result(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    { }
    Result(E error)
        : m_state(std::in_place_index<1>, std::move(error))
    { }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(m_state); }
    T& value() & { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }

    const E& error() const
    {
        static const E none {};
        return ok() ? none : std::get<1>(m_state);
    }

private:
    std::variant<T, E> m_state;
};

// Done, or an Error.
template <typename E> class [[nodiscard]] Result<void, E> {
    static_assert(std::is_base_of_v<Error, E>, "a failure is an Error, perhaps of its own kind");

public:
    Result() = default;
    Result(E error)
        : m_error(std::move(error))
    { }

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }

    const E& error() const
    {
        static const E none {};
        return m_error ? *m_error : none;
    }

private:
    std::optional<E> m_error;
};

} // namespace quillet
