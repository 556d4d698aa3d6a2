#include "quillet/scan/PdfPageTree.h"

#include "quillet/Files.h"

#include <QByteArray>

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quillet::scan {

namespace {

// Arrays and dictionaries within one another: the PDF library reads no deeper either.
constexpr int kMaxNesting = 64;
// Values kept from one object: a page tree node lists its kids, a cross-reference stream's
// dictionary a few numbers. A larger object is not followed.
constexpr qint64 kMaxKeptValues = 4'000'000;
// One stream decoded (an object stream, a cross-reference stream), and all of them together.
constexpr qsizetype kMaxDecoded = 64 * 1024 * 1024;
constexpr qint64 kMaxDecodedTotal = 256 * 1024 * 1024;
// Cross-reference sections chained by /Prev, and their entries together.
constexpr int kMaxSections = 1024;
constexpr qsizetype kMaxEntries = 8'000'000;
// References to references, and lookups within lookups (an object stream whose length is an
// object in a stream...).
constexpr int kMaxIndirection = 8;
// Trailers and catalogues tried when the cross-reference is rebuilt from the objects.
constexpr int kMaxRepairTries = 1000;
constexpr qsizetype kTrailerBytes = 64 * 1024;
// Bytes parsed for objects, all told: twice the largest file taken.
constexpr qint64 kMaxParsed = 2 * kScannedFileLimit;

const QString kLoop = QStringLiteral("дерево страниц PDF ссылается само на себя");

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}'
        || c == '/' || c == '%';
}

bool isRegular(char c)
{
    return !isSpace(c) && !isDelimiter(c);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The last place of `word` in `text` that starts at `from` or before it; -1 when there is none.
// (Qt's own reads before the text when the word is longer than the text.)
qsizetype lastIndexOf(QByteArrayView text, QByteArrayView word, qsizetype from)
{
    from = std::min(from, text.size() - word.size());
    return from < 0 ? -1 : text.lastIndexOf(word, from);
}

// A value of the file, as far as the walk needs it: numbers, names, references, and arrays and
// dictionaries of them. Strings and what the walk never looks at are passed over.
struct Value {
    enum class Kind : quint8 {
        Invalid,
        Null,
        Bool,
        Integer,
        Real,
        String,
        Name,
        Array,
        Dictionary,
        Reference
    };
    Kind kind = Kind::Invalid;
    qint64 integer = 0; // Integer, Real (its whole part), Bool; Reference: the object number
    quint32 generation = 0;
    QByteArray name;
    std::vector<Value> items; // Array; Dictionary: the values
    std::vector<QByteArray> keys; // Dictionary

    bool is(Kind k) const { return kind == k; }
    // A key given twice means what it says the last time, as the library reads it.
    const Value* find(QByteArrayView key) const
    {
        if (kind != Kind::Dictionary)
            return nullptr;
        for (size_t i = keys.size(); i-- > 0;)
            if (keys[i] == key)
                return &items[i];
        return nullptr;
    }
};

// The keys whose values the walk reads; the values of other keys are passed over unkept.
bool isKeptKey(QByteArrayView key)
{
    static const char* const kKept[]
        = { "Type", "Kids", "Pages", "Root", "Length", "Filter", "DecodeParms", "W", "Index", "Size", "Prev",
              "XRefStm", "N", "First", "Predictor", "Colors", "BitsPerComponent", "Columns" };
    return std::any_of(std::begin(kKept), std::end(kKept), [&](const char* kept) { return key == kept; });
}

// Reads the tokens and values of PDF syntax from `data` on.
class Lexer {
public:
    explicit Lexer(QByteArrayView data, qsizetype position = 0)
        : m_data(data)
        , m_pos(position)
    { }

    qsizetype position() const { return m_pos; }
    void setPosition(qsizetype position) { m_pos = position; }
    bool atEnd() const { return m_pos >= m_data.size(); }
    char peek(qsizetype ahead = 0) const
    {
        return m_pos + ahead < m_data.size() ? m_data[m_pos + ahead] : '\0';
    }

    void skipSpace()
    {
        while (m_pos < m_data.size()) {
            const char c = m_data[m_pos];
            if (isSpace(c)) {
                ++m_pos;
            } else if (c == '%') {
                while (m_pos < m_data.size() && m_data[m_pos] != '\n' && m_data[m_pos] != '\r')
                    ++m_pos;
            } else {
                break;
            }
        }
    }

    // The run of regular characters here (a number, a keyword), after white space.
    QByteArrayView token()
    {
        skipSpace();
        const qsizetype start = m_pos;
        while (m_pos < m_data.size() && isRegular(m_data[m_pos]))
            ++m_pos;
        return m_data.sliced(start, m_pos - start);
    }

    // Whether a value was left unbuilt for want of budget: the object is then too large to follow.
    bool exhausted() const { return m_exhausted; }

    // Reads the name here (after its "/"), decoded into `decoded` when given; its length in the
    // file.
    qsizetype name(QByteArray* decoded)
    {
        const qsizetype start = ++m_pos;
        while (m_pos < m_data.size() && isRegular(m_data[m_pos])) {
            char n = m_data[m_pos++];
            // #xx stands for a byte, as the library decodes it: /K#69ds is /Kids.
            if (n == '#' && m_pos + 1 < m_data.size() && hexDigit(m_data[m_pos]) >= 0
                && hexDigit(m_data[m_pos + 1]) >= 0) {
                n = char(hexDigit(m_data[m_pos]) * 16 + hexDigit(m_data[m_pos + 1]));
                m_pos += 2;
            }
            if (decoded)
                *decoded += n;
        }
        return m_pos - start;
    }

    // Reads past the word here: a run of regular characters, or one delimiter (">>" and "<<"
    // as one).
    void skipWord()
    {
        skipSpace();
        if (atEnd())
            return;
        if (isRegular(m_data[m_pos])) {
            token();
            return;
        }
        const char c = m_data[m_pos];
        m_pos += (c == '<' || c == '>') && peek(1) == c ? 2 : 1;
    }

    // Takes `word` if it comes next.
    bool keyword(QByteArrayView word)
    {
        const qsizetype start = m_pos;
        if (token() == word)
            return true;
        m_pos = start;
        return false;
    }

    // Takes an unsigned integer if one comes next.
    bool unsignedInteger(qint64& value)
    {
        const qsizetype start = m_pos;
        const QByteArrayView digits = token();
        if (!parseUnsigned(digits, value)) {
            m_pos = start;
            return false;
        }
        return true;
    }

    static bool parseUnsigned(QByteArrayView digits, qint64& value)
    {
        if (digits.isEmpty() || digits.size() > 18)
            return false;
        value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + (c - '0');
        }
        return true;
    }

    // The value here; Invalid when there is none, with the word that stands there instead read
    // past. The library reads loosely, and so does this: an array ends at its first word that
    // is no value (its "]" as a rule), a dictionary passes over what is no key and over keys
    // with no value, and ends at its ">>" or before "endobj". Only values in `keep` mode are
    // built; others are read past.
    Value value(qint64& budget, bool keep = true, int depth = 0)
    {
        Value v;
        skipSpace();
        if (atEnd() || depth > kMaxNesting)
            return v;
        if (keep && budget-- <= 0) {
            m_exhausted = true;
            return v;
        }
        const char c = m_data[m_pos];
        if (c == '/') {
            v.kind = Value::Kind::Name;
            name(keep ? &v.name : nullptr);
            return v;
        }
        if (c == '[') {
            ++m_pos;
            v.kind = Value::Kind::Array;
            for (;;) {
                Value item = value(budget, keep, depth + 1);
                if (item.is(Value::Kind::Invalid))
                    return v;
                if (keep)
                    v.items.push_back(std::move(item));
            }
        }
        if (c == '<' && peek(1) == '<') {
            m_pos += 2;
            for (;;) {
                skipSpace();
                if (atEnd())
                    return {};
                if (m_data[m_pos] == '>' && peek(1) == '>') {
                    m_pos += 2;
                    v.kind = Value::Kind::Dictionary;
                    return v;
                }
                if (m_data[m_pos] != '/') {
                    const qsizetype before = m_pos;
                    if (keyword("endobj")) {
                        m_pos = before;
                        v.kind = Value::Kind::Dictionary;
                        return v;
                    }
                    skipWord();
                    continue;
                }
                QByteArray key;
                if (name(&key) == 0)
                    continue;
                const bool kept = keep && isKeptKey(key);
                const qsizetype before = m_pos;
                Value item = value(budget, kept, depth + 1);
                if (item.is(Value::Kind::Invalid)) {
                    if (m_pos == before)
                        skipWord();
                    continue;
                }
                if (kept) {
                    v.keys.push_back(std::move(key));
                    v.items.push_back(std::move(item));
                }
            }
        }
        if (c == '<') {
            const qsizetype end = m_data.indexOf('>', m_pos);
            if (end < 0)
                return {};
            m_pos = end + 1;
            v.kind = Value::Kind::String;
            return v;
        }
        if (c == '(') {
            int open = 0;
            while (m_pos < m_data.size()) {
                const char s = m_data[m_pos++];
                if (s == '\\')
                    ++m_pos;
                else if (s == '(')
                    ++open;
                else if (s == ')' && --open == 0)
                    break;
            }
            if (open != 0)
                return {};
            v.kind = Value::Kind::String;
            return v;
        }
        if (isDelimiter(c)) {
            skipWord();
            return v;
        }
        const QByteArrayView word = token();
        qint64 number = 0;
        if (parseUnsigned(word, number)) {
            // "12 0 R" is a reference.
            const qsizetype after = m_pos;
            qint64 generation = 0;
            if (number <= std::numeric_limits<quint32>::max() && unsignedInteger(generation)
                && generation <= std::numeric_limits<quint32>::max() && keyword("R")) {
                v.kind = Value::Kind::Reference;
                v.integer = number;
                v.generation = quint32(generation);
                return v;
            }
            m_pos = after;
            v.kind = Value::Kind::Integer;
            v.integer = number;
            return v;
        }
        if (word == "true" || word == "false") {
            v.kind = Value::Kind::Bool;
            v.integer = word == "true";
            return v;
        }
        if (word == "null") {
            v.kind = Value::Kind::Null;
            return v;
        }
        // A signed or real number: its whole part is all the walk uses.
        qsizetype i = 0;
        bool negative = false;
        if (i < word.size() && (word[i] == '+' || word[i] == '-'))
            negative = word[i++] == '-';
        qint64 whole = 0;
        bool digits = false;
        for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i, digits = true)
            whole = std::min<qint64>(whole * 10 + (word[i] - '0'), qint64(1) << 53);
        bool fraction = false;
        if (i < word.size() && word[i] == '.')
            for (++i, fraction = true; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i)
                digits = true;
        if (digits && i == word.size()) {
            v.kind = fraction ? Value::Kind::Real : Value::Kind::Integer;
            v.integer = negative ? -whole : whole;
            return v;
        }
        // A keyword where a value belongs ("endobj", "R"): none here, and read past.
        return v;
    }

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
    bool m_exhausted = false;
};

// Inflates a FlateDecode stream, no more than kMaxDecoded bytes; what a damaged stream gives
// before its damage is kept, as the library keeps it.
bool inflateStream(QByteArrayView in, QByteArray& out)
{
    z_stream z {};
    if (inflateInit(&z) != Z_OK)
        return false;
    out.resize(std::min<qsizetype>(std::max<qsizetype>(in.size() * 4, 4096), kMaxDecoded));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    int status = Z_OK;
    bool fits = true;
    while (status == Z_OK) {
        if (qsizetype(z.total_out) == out.size()) {
            if (out.size() >= kMaxDecoded) {
                fits = false;
                break;
            }
            out.resize(std::min(out.size() * 2, kMaxDecoded));
        }
        z.next_out = reinterpret_cast<Bytef*>(out.data() + z.total_out);
        z.avail_out = uInt(out.size() - qsizetype(z.total_out));
        status = inflate(&z, Z_NO_FLUSH);
    }
    out.resize(qsizetype(z.total_out));
    inflateEnd(&z);
    return fits;
}

// Undoes a PNG or TIFF predictor (/DecodeParms), as cross-reference streams are mostly written.
bool unpredict(QByteArray& data, const Value* parms)
{
    const auto number = [&](QByteArrayView key, qint64 fallback) {
        const Value* v = parms ? parms->find(key) : nullptr;
        return v && v->is(Value::Kind::Integer) ? v->integer : fallback;
    };
    const qint64 predictor = number("Predictor", 1);
    if (predictor <= 1)
        return true;
    const qint64 colors = number("Colors", 1), bits = number("BitsPerComponent", 8),
                 columns = number("Columns", 1);
    if (colors < 1 || colors > 32 || (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16)
        || columns < 1 || colors * bits * columns > 8 * 65536)
        return false;
    const qsizetype row = qsizetype((colors * bits * columns + 7) / 8);
    const qsizetype pixel = qsizetype(std::max<qint64>(1, colors * bits / 8));
    if (predictor == 2) {
        if (bits != 8)
            return false;
        for (qsizetype start = 0; start < data.size(); start += row)
            for (qsizetype i = start + pixel; i < std::min(start + row, data.size()); ++i)
                data[i] = char(data[i] + data[i - pixel]);
        return true;
    }
    QByteArray out;
    out.reserve(data.size() / (row + 1) * row + row);
    QByteArray previous(row, '\0');
    for (qsizetype start = 0; start < data.size(); start += row + 1) {
        const int filter = quint8(data[start]);
        const qsizetype length = std::min(row, data.size() - start - 1);
        QByteArray current = data.sliced(start + 1, length);
        current.resize(row, '\0');
        const auto up = [&](qsizetype i) { return int(quint8(previous[i])); };
        const auto left = [&](qsizetype i) { return i >= pixel ? int(quint8(current[i - pixel])) : 0; };
        const auto upLeft = [&](qsizetype i) { return i >= pixel ? int(quint8(previous[i - pixel])) : 0; };
        for (qsizetype i = 0; i < row; ++i) {
            int add = 0;
            switch (filter) {
            case 1:
                add = left(i);
                break;
            case 2:
                add = up(i);
                break;
            case 3:
                add = (left(i) + up(i)) / 2;
                break;
            case 4: {
                const int a = left(i), b = up(i), c = upLeft(i), p = a + b - c;
                const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                break;
            }
            default:
                break;
            }
            current[i] = char(quint8(current[i]) + add);
        }
        out += current.first(length);
        previous = current;
    }
    data = std::move(out);
    return true;
}

// An object's place: at an offset of the file, or in an object stream at an index.
struct Entry {
    enum class Kind : quint8 { Free, InFile, InStream } kind = Kind::Free;
    qint64 offset = 0; // InFile
    quint32 stream = 0; // InStream
};

struct ObjectStream {
    QByteArray data;
    std::unordered_map<quint32, qsizetype> offsets; // object number → where it starts in `data`
};

struct Found {
    Value value;
    quint32 number = 0; // 0: a direct value, no object of its own
};

class Document {
public:
    explicit Document(QByteArrayView pdf)
        : m_pdf(pdf)
    { }

    // The cross-reference sections from the last one back; false when they cannot be read or name
    // no catalogue.
    bool readCrossReference()
    {
        const qsizetype at = lastIndexOf(m_pdf, "startxref", m_pdf.size());
        if (at < 0)
            return false;
        Lexer lexer(m_pdf, at + 9);
        qint64 offset = 0;
        if (!lexer.unsignedInteger(offset))
            return false;
        std::unordered_set<qint64> seen;
        while (int(seen.size()) < kMaxSections && seen.insert(offset).second) {
            Value trailer;
            if (!readSection(offset, trailer))
                return false;
            if (const Value* root = trailer.find("Root"); root && m_root.is(Value::Kind::Invalid))
                m_root = *root;
            const Value* prev = trailer.find("Prev");
            if (!prev || !prev->is(Value::Kind::Integer))
                break;
            offset = prev->integer;
        }
        return m_root.is(Value::Kind::Reference);
    }

    // The objects as they stand in the file, the last of each number counting, objects in object
    // streams where no plain object has their number; the last trailer that names a catalogue, or
    // else the last catalogue.
    void rebuild()
    {
        m_entries.clear();
        m_streams.clear();
        m_root = {};
        m_broken = false;
        std::vector<std::pair<qint64, quint32>> starts; // in the order of the file
        for (const qsizetype at : occurrences("obj", kMaxEntries, false)) {
            if (at + 3 < m_pdf.size() && isRegular(m_pdf[at + 3]))
                continue;
            qsizetype p = at;
            const auto back = [&](bool (*test)(char)) {
                const qsizetype end = p;
                while (p > 0 && test(m_pdf[p - 1]))
                    --p;
                return end - p;
            };
            const auto digit = [](char c) { return c >= '0' && c <= '9'; };
            if (back(isSpace) == 0 || back(digit) == 0 || back(isSpace) == 0)
                continue;
            const qsizetype numberEnd = p;
            if (back(digit) == 0 || (p > 0 && isRegular(m_pdf[p - 1])))
                continue;
            qint64 number = 0;
            if (!Lexer::parseUnsigned(m_pdf.sliced(p, numberEnd - p), number)
                || number > std::numeric_limits<quint32>::max())
                continue;
            m_entries[quint32(number)] = { Entry::Kind::InFile, p, 0 };
            starts.emplace_back(p, quint32(number));
        }
        // The object in which a word of the file stands.
        const auto objectAround = [&](qsizetype at) -> std::optional<quint32> {
            const auto after
                = std::upper_bound(starts.begin(), starts.end(), std::pair<qint64, quint32>(at, 0),
                    [](const auto& a, const auto& b) { return a.first < b.first; });
            return after == starts.begin() ? std::nullopt : std::optional((after - 1)->second);
        };
        std::unordered_set<quint32> examined;
        for (const qsizetype at : occurrences("/ObjStm", kMaxEntries, false)) {
            const std::optional<quint32> object = objectAround(at);
            if (!object || !examined.insert(*object).second)
                continue;
            if (const ObjectStream* stream = objectStream(*object))
                for (const auto& [number, offset] : stream->offsets)
                    if (qsizetype(m_entries.size()) < kMaxEntries)
                        m_entries.try_emplace(number, Entry { Entry::Kind::InStream, 0, *object });
        }
        // The last trailer naming a catalogue (a trailer is a few lines: no more is read of it),
        // that of a cross-reference stream, or the last catalogue itself.
        for (const qsizetype at : occurrences("trailer", kMaxRepairTries, true)) {
            Lexer lexer(m_pdf.first(std::min(m_pdf.size(), at + kTrailerBytes)), at + 7);
            qint64 budget = kMaxKeptValues;
            const Value trailer = lexer.value(budget);
            if (const Value* root = trailer.find("Root"); root && root->is(Value::Kind::Reference)) {
                m_root = *root;
                return;
            }
        }
        for (const char* kind : { "/XRef", "/Catalog" }) {
            examined.clear();
            for (const qsizetype at : occurrences(kind, kMaxRepairTries, true)) {
                const std::optional<quint32> object = objectAround(at);
                if (!object || !examined.insert(*object).second)
                    continue;
                const Found found = lookUp(*object);
                const Value* root = found.value.find("Root");
                const Value* type = found.value.find("Type");
                if (kind == QByteArrayView("/XRef") && root && root->is(Value::Kind::Reference)) {
                    m_root = *root;
                    return;
                }
                if (kind == QByteArrayView("/Catalog") && type && type->is(Value::Kind::Name)
                    && type->name == "Catalog") {
                    m_root.kind = Value::Kind::Reference;
                    m_root.integer = *object;
                    return;
                }
            }
        }
    }

    // Walks the tree; Invalid kind of result (walked = false) when it could not be followed.
    Result<PdfPageTree> walk()
    {
        m_broken = false;
        PdfPageTree tree;
        const Found catalogue = resolve(m_root);
        const Value* rootNode = catalogue.value.find("Pages");
        if (m_broken || !rootNode)
            return tree;
        Found root = resolve(*rootNode);
        if (m_broken || !root.value.is(Value::Kind::Dictionary))
            return tree;

        std::vector<std::vector<Value>> stack; // the kids of each node on the way down, last first
        std::unordered_set<quint32> nodes; // every node met
        std::unordered_set<quint32> pages; // every page met
        const auto enter = [&](const Found& node) -> bool {
            if (node.number != 0 && !nodes.insert(node.number).second)
                return false;
            std::vector<Value> kids;
            if (const Value* listed = node.value.find("Kids")) {
                Found list = resolve(*listed);
                if (list.value.is(Value::Kind::Array))
                    kids = std::move(list.value.items);
            }
            std::reverse(kids.begin(), kids.end());
            stack.push_back(std::move(kids));
            return true;
        };
        if (!enter(root))
            return Error { kLoop, {} };
        if (m_broken)
            return tree;
        while (!stack.empty()) {
            if (stack.back().empty()) {
                stack.pop_back();
                continue;
            }
            const Value kid = std::move(stack.back().back());
            stack.back().pop_back();
            if (kid.is(Value::Kind::Reference) && pages.contains(quint32(kid.integer))) {
                ++tree.pages;
                continue;
            }
            const Found found = resolve(kid);
            if (m_broken)
                return tree;
            if (!found.value.is(Value::Kind::Dictionary))
                continue; // the library passes over what is no dictionary
            // The library takes an object with kids for a node (and one of type /Pages when it
            // checks that a file is whole): either is followed.
            const Value* type = found.value.find("Type");
            if (found.value.find("Kids") || (type && type->is(Value::Kind::Name) && type->name == "Pages")) {
                if (stack.size() >= size_t(kMaxPageTreeDepth))
                    return Error {
                        QStringLiteral("дерево страниц PDF вложено глубже %1 уровней").arg(kMaxPageTreeDepth),
                        {}
                    };
                if (!enter(found))
                    return Error { kLoop, {} };
                if (m_broken)
                    return tree;
            } else {
                ++tree.pages;
                if (found.number != 0)
                    pages.insert(found.number);
            }
        }
        tree.walked = true;
        return tree;
    }

private:
    // Where `word` stands in the file, at most `count` places, from the start or from the end.
    std::vector<qsizetype> occurrences(const char* word, qsizetype count, bool fromEnd) const
    {
        std::vector<qsizetype> found;
        const QByteArrayView w(word);
        for (qsizetype at = fromEnd ? lastIndexOf(m_pdf, w, m_pdf.size()) : m_pdf.indexOf(w);
             at >= 0 && qsizetype(found.size()) < count;
             at = fromEnd ? lastIndexOf(m_pdf, w, at - 1) : m_pdf.indexOf(w, at + w.size()))
            found.push_back(at);
        return found;
    }

    // Counts the bytes read to parse objects. Objects may overlap, and a cross-reference may
    // send any number of them to the same large one: past the limit the walk gives up and
    // leaves the file to the library.
    bool charge(qsizetype bytes)
    {
        m_parsed += bytes;
        if (m_parsed > kMaxParsed)
            m_broken = true;
        return !m_broken;
    }

    // A cross-reference table or stream at `offset`, its entries taken where a later section gave
    // none; `trailer` is its trailer or the stream's dictionary.
    bool readSection(qint64 offset, Value& trailer)
    {
        if (offset < 0 || offset >= m_pdf.size())
            return false;
        Lexer lexer(m_pdf, qsizetype(offset));
        if (!lexer.keyword("xref"))
            return readStreamSection(offset, trailer);
        for (;;) {
            if (lexer.keyword("trailer")) {
                qint64 budget = kMaxKeptValues;
                trailer = lexer.value(budget);
                if (!trailer.is(Value::Kind::Dictionary))
                    return false;
                // A file written for readers of both kinds keeps some objects in a stream too.
                if (const Value* stream = trailer.find("XRefStm");
                    stream && stream->is(Value::Kind::Integer)) {
                    Value ignored;
                    readStreamSection(stream->integer, ignored);
                }
                return true;
            }
            qint64 first = 0, count = 0;
            if (!lexer.unsignedInteger(first) || !lexer.unsignedInteger(count))
                return false;
            for (qint64 i = 0; i < count; ++i) {
                qint64 at = 0, generation = 0;
                if (!lexer.unsignedInteger(at) || !lexer.unsignedInteger(generation))
                    return false;
                const QByteArrayView kind = lexer.token();
                if (kind != "n" && kind != "f")
                    return false;
                add(first + i, kind == "n" ? Entry { Entry::Kind::InFile, at, 0 } : Entry {});
            }
        }
    }

    bool readStreamSection(qint64 offset, Value& dictionary)
    {
        QByteArray data;
        if (!objectAt(offset, 0, dictionary, &data) || !dictionary.is(Value::Kind::Dictionary))
            return false;
        const Value* widths = dictionary.find("W");
        if (!widths || !widths->is(Value::Kind::Array) || widths->items.size() != 3)
            return false;
        int w[3];
        for (int i = 0; i < 3; ++i) {
            const Value& width = widths->items[size_t(i)];
            if (!width.is(Value::Kind::Integer) || width.integer < 0 || width.integer > 8)
                return false;
            w[i] = int(width.integer);
        }
        const qsizetype entrySize = w[0] + w[1] + w[2];
        if (entrySize == 0)
            return false;
        std::vector<qint64> index;
        if (const Value* ranges = dictionary.find("Index"); ranges && ranges->is(Value::Kind::Array)) {
            for (const Value& bound : ranges->items)
                index.push_back(bound.is(Value::Kind::Integer) ? bound.integer : -1);
        } else if (const Value* size = dictionary.find("Size"); size && size->is(Value::Kind::Integer)) {
            index = { 0, size->integer };
        }
        qsizetype at = 0;
        const auto field = [&](int width) {
            quint64 v = 0;
            for (int i = 0; i < width; ++i)
                v = (v << 8) | quint8(data[at++]);
            return qint64(std::min<quint64>(v, std::numeric_limits<qint64>::max()));
        };
        for (size_t r = 0; r + 1 < index.size(); r += 2) {
            if (index[r] < 0 || index[r + 1] < 0)
                return false;
            for (qint64 i = 0; i < index[r + 1] && at + entrySize <= data.size(); ++i) {
                const qint64 type = w[0] == 0 ? 1 : field(w[0]);
                const qint64 second = field(w[1]);
                field(w[2]);
                if (type == 1)
                    add(index[r] + i, { Entry::Kind::InFile, second, 0 });
                else if (type == 2 && second <= std::numeric_limits<quint32>::max())
                    add(index[r] + i, { Entry::Kind::InStream, 0, quint32(second) });
                else if (type == 0)
                    add(index[r] + i, {});
            }
        }
        return true;
    }

    void add(qint64 number, const Entry& entry)
    {
        if (number >= 0 && number <= std::numeric_limits<quint32>::max()
            && qsizetype(m_entries.size()) < kMaxEntries)
            m_entries.try_emplace(quint32(number), entry);
    }

    // The object that starts at `offset` ("12 0 obj ..."); false when none does, or another
    // number than `number` (unless 0). A stream's decoded data goes to `data` when asked for.
    bool objectAt(qint64 offset, quint32 number, Value& value, QByteArray* data = nullptr)
    {
        if (offset < 0 || offset >= m_pdf.size())
            return false;
        Lexer lexer(m_pdf, qsizetype(offset));
        qint64 found = 0, generation = 0;
        if (!lexer.unsignedInteger(found) || !lexer.unsignedInteger(generation) || !lexer.keyword("obj")
            || (number != 0 && found != number))
            return false;
        qint64 budget = kMaxKeptValues;
        value = lexer.value(budget);
        if (lexer.exhausted())
            m_broken = true;
        if (!charge(lexer.position() - qsizetype(offset)))
            return false;
        if (!data)
            return true;
        lexer.skipSpace();
        if (!value.is(Value::Kind::Dictionary) || !lexer.keyword("stream"))
            return false;
        qsizetype start = lexer.position();
        if (start < m_pdf.size() && m_pdf[start] == '\r')
            ++start;
        if (start < m_pdf.size() && m_pdf[start] == '\n')
            ++start;
        return decode(value, streamBytes(value, start), *data);
    }

    // A stream's bytes from `start`: as long as its /Length says when "endstream" follows it there,
    // else up to the next "endstream", as the library reads a stream whose length is wrong.
    QByteArrayView streamBytes(const Value& dictionary, qsizetype start)
    {
        qint64 length = -1;
        if (const Value* given = dictionary.find("Length")) {
            const Found found = resolve(*given);
            if (found.value.is(Value::Kind::Integer))
                length = found.value.integer;
        }
        if (length >= 0 && length <= m_pdf.size() - start) {
            Lexer after(m_pdf, start + qsizetype(length));
            if (after.keyword("endstream"))
                return m_pdf.sliced(start, qsizetype(length));
        }
        qsizetype end = m_pdf.indexOf(QByteArrayView("endstream"), start);
        charge((end < 0 ? m_pdf.size() : end) - start);
        if (end < 0)
            end = length >= 0 && length <= m_pdf.size() - start ? start + qsizetype(length) : m_pdf.size();
        return m_pdf.sliced(start, end - start);
    }

    // Decodes a stream with no filter or with FlateDecode (and its predictor), as object streams
    // and cross-reference streams are written; false for any other filter.
    bool decode(const Value& dictionary, QByteArrayView raw, QByteArray& data)
    {
        const Value* filter = dictionary.find("Filter");
        const Value* parms = dictionary.find("DecodeParms");
        if (filter && filter->is(Value::Kind::Array) && filter->items.size() == 1) {
            filter = &filter->items.front();
            if (parms && parms->is(Value::Kind::Array))
                parms = parms->items.empty() ? nullptr : &parms->items.front();
        }
        if (!filter || filter->is(Value::Kind::Null)
            || (filter->is(Value::Kind::Array) && filter->items.empty())) {
            if (raw.size() > kMaxDecoded || m_decoded + raw.size() > kMaxDecodedTotal)
                return false;
            m_decoded += raw.size();
            data = raw.toByteArray();
            return true;
        }
        if (!filter->is(Value::Kind::Name) || (filter->name != "FlateDecode" && filter->name != "Fl"))
            return false;
        if (m_decoded >= kMaxDecodedTotal || !inflateStream(raw, data))
            return false;
        m_decoded += data.size();
        return unpredict(data, parms && parms->is(Value::Kind::Dictionary) ? parms : nullptr);
    }

    const ObjectStream* objectStream(quint32 number)
    {
        if (const auto known = m_streams.find(number); known != m_streams.end())
            return known->second ? &*known->second : nullptr;
        m_streams[number] = std::nullopt; // also while it is read: a stream within itself is none
        const auto entry = m_entries.find(number);
        if (entry == m_entries.end() || entry->second.kind != Entry::Kind::InFile)
            return nullptr;
        ObjectStream stream;
        Value dictionary;
        if (!objectAt(entry->second.offset, number, dictionary, &stream.data))
            return nullptr;
        const Value* count = dictionary.find("N");
        const Value* first = dictionary.find("First");
        if (!count || !first || !count->is(Value::Kind::Integer) || !first->is(Value::Kind::Integer)
            || first->integer < 0 || first->integer > stream.data.size())
            return nullptr;
        Lexer header(QByteArrayView(stream.data).first(qsizetype(first->integer)));
        for (qint64 i = 0; i < count->integer; ++i) {
            qint64 object = 0, offset = 0;
            if (!header.unsignedInteger(object) || !header.unsignedInteger(offset))
                break;
            if (object <= std::numeric_limits<quint32>::max()
                && offset <= stream.data.size() - first->integer)
                stream.offsets.try_emplace(quint32(object), qsizetype(first->integer + offset));
        }
        return &*(m_streams[number] = std::move(stream));
    }

    // Object `number` as the cross-reference gives it: Null when it is free or missing. A
    // cross-reference that points at another object, or into a stream that cannot be read,
    // marks the walk broken.
    Found lookUp(quint32 number)
    {
        Found result;
        result.number = number;
        result.value.kind = Value::Kind::Null;
        const auto entry = m_entries.find(number);
        if (entry == m_entries.end() || entry->second.kind == Entry::Kind::Free)
            return result;
        if (++m_depth > kMaxIndirection) {
            --m_depth;
            return result;
        }
        if (entry->second.kind == Entry::Kind::InFile) {
            if (!objectAt(entry->second.offset, number, result.value))
                m_broken = true;
        } else if (const ObjectStream* stream = objectStream(entry->second.stream)) {
            if (const auto at = stream->offsets.find(number); at != stream->offsets.end()) {
                Lexer lexer(stream->data, at->second);
                qint64 budget = kMaxKeptValues;
                result.value = lexer.value(budget);
                if (lexer.exhausted())
                    m_broken = true;
                charge(lexer.position() - at->second);
            }
        } else {
            m_broken = true;
        }
        --m_depth;
        return result;
    }

    // What a value stands for: itself, or the object a reference (or a chain of them) names.
    Found resolve(const Value& value)
    {
        Found found { value, 0 };
        for (int i = 0; found.value.is(Value::Kind::Reference); ++i) {
            if (i == kMaxIndirection)
                return { {}, 0 };
            found = lookUp(quint32(found.value.integer));
        }
        return found;
    }

    QByteArrayView m_pdf;
    std::unordered_map<quint32, Entry> m_entries;
    std::unordered_map<quint32, std::optional<ObjectStream>> m_streams;
    Value m_root;
    qint64 m_decoded = 0;
    qint64 m_parsed = 0;
    int m_depth = 0;
    bool m_broken = false;
};

} // namespace

Result<PdfPageTree> walkPdfPageTree(QByteArrayView pdf)
{
    {
        Document document(pdf);
        if (document.readCrossReference()) {
            Result<PdfPageTree> walked = document.walk();
            if (!walked.ok() || walked.value().walked)
                return walked;
        }
    }
    // The cross-reference is broken: the library rebuilds it from the objects, and so does this.
    Document document(pdf);
    document.rebuild();
    return document.walk();
}

} // namespace quillet::scan
