// From codewords read off a symbol to its bytes: Reed–Solomon correction over GF(929) with
// erasures, then the data codewords' compaction modes and the Macro PDF417 control block.

#include "pdf417/GreyDecoder.h"

#include "Encoder.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace quillet::pdf417 {

namespace {

constexpr int kPrime = detail::kPrime;
constexpr int kOrder = kPrime - 1; // 3 generates the multiplicative group of GF(929)

// Log and antilog tables of GF(929) with base 3: exp[i] = 3^i for i in 0..927 and log[3^i] = i.
// log[0] is never set and stays 0, so inverse needs a nonzero argument.
struct Field {
    std::array<int, kOrder> exp {};
    std::array<int, kPrime> log {};
    Field()
    {
        int v = 1;
        for (int i = 0; i < kOrder; ++i) {
            exp[size_t(i)] = v;
            log[size_t(v)] = i;
            v = v * 3 % kPrime;
        }
    }
    // Exponents are wrapped into 0..927 first, negative ones included: power(-1) reads exp[927],
    // which is 3^927 = 3^-1 because 3^928 = 1.
    int power(int e) const { return exp[size_t(((e % kOrder) + kOrder) % kOrder)]; }
    // a^-1 = 3^(928 - log a); the outer % 928 maps a = 1 (log 0) to exp[0] = 1.
    int inverse(int a) const { return exp[size_t((kOrder - log[size_t(a)]) % kOrder)]; }
};

const Field& field()
{
    // The tables are built on the first call and shared by every later call.
    static const Field f;
    return f;
}

int mul(int a, int b)
{
    // The 64-bit product cannot overflow; for operands in 0..928 the result is in 0..928.
    return int(std::int64_t(a) * b % kPrime);
}

int add(int a, int b)
{
    return (a + b) % kPrime;
}

int sub(int a, int b)
{
    // Like add, this assumes operands in 0..928; adding 929 first makes 3 − 5 give 927 rather than
    // −2.
    return (a - b + kPrime) % kPrime;
}

// p(x) at x, coefficients lowest power first.
int evaluate(const std::vector<int>& p, int x)
{
    // Horner's rule from the highest coefficient down, so p = {1, 2} at x = 3 gives 2·3 + 1 = 7.
    int v = 0;
    for (size_t i = p.size(); i-- > 0;)
        v = add(mul(v, x), p[i]);
    return v;
}

bool syndromes(const std::vector<int>& codewords, int ecCount, std::vector<int>& s)
{
    const Field& f = field();
    s.assign(size_t(ecCount) + 1, 0); // s[j] for j = 1..ecCount
    bool clean = true;
    // S_j = r(3^j), with codewords[0] as the highest power of r(x). All are zero exactly when r is
    // divisible by the generator (x − 3)…(x − 3^ecCount). s[0] stays 0 and is never read.
    for (int j = 1; j <= ecCount; ++j) {
        const int a = f.power(j);
        int v = 0;
        for (int c : codewords)
            v = add(mul(v, a), c);
        s[size_t(j)] = v;
        clean = clean && v == 0;
    }
    return clean;
}

} // namespace

// Corrects in place and returns how many codewords changed: 0 when the syndromes are already zero,
// −1 when the errors cannot be located. After the copy at 139, a failure restores the input.
// Erasures are indexes into codewords. reserve keeps some check symbols spare: ecCount 64 with
// reserve 4 gives bound 60, allowing 2·errors + erasures ≤ 60.
int correctCodewords(std::vector<int>& codewords, int ecCount, std::span<const int> erasures, int reserve)
{
    const Field& f = field();
    const int n = int(codewords.size());
    const int bound = ecCount - std::max(0, reserve);
    if (ecCount < 2 || n <= ecCount || int(erasures.size()) > bound || bound < 0)
        return -1;
    // Values outside 0..928 are no field elements. Reading them as 0 turns them into ordinary
    // errors, and this change stays even when −1 is returned.
    for (int& c : codewords)
        if (c < 0 || c >= kPrime)
            c = 0;
    // A position's locator is 3^(n - 1 - i); past 928 codewords two positions share one, and an
    // error found there could be in either: such positions may not be corrected.
    const auto ambiguous = [&](int i) { return n > kOrder && ((n - 1 - i) < n - kOrder || i < n - kOrder); };
    std::vector<int> s;
    if (syndromes(codewords, ecCount, s))
        return 0;
    const std::vector<int> original = codewords;

    // The erasure locator Γ(x) = Π (1 − X x).
    std::vector<int> gamma { 1 };
    for (int i : erasures) {
        if (i < 0 || i >= n || ambiguous(i))
            return -1;
        // Position i stands for the power n−1−i, so codeword 0 has the highest locator.
        const int x = f.power(n - 1 - i);
        // Γ times (1 − X·z): next[k] takes γ_k, and next[k+1] loses X·γ_k.
        std::vector<int> next(gamma.size() + 1, 0);
        for (size_t k = 0; k < gamma.size(); ++k) {
            next[k] = add(next[k], gamma[k]);
            next[k + 1] = sub(next[k + 1], mul(gamma[k], x));
        }
        gamma = std::move(next);
    }
    // Berlekamp–Massey from Γ: the errors' locator times the erasures'.
    const int e = int(erasures.size());
    // Seeding Λ and B with Γ and the register length with e makes the result locate erasures and
    // errors together, beginning at syndrome e + 1.
    std::vector<int> lambda = gamma, b = gamma;
    int length = e;
    for (int r = e + 1; r <= ecCount; ++r) {
        int delta = 0;
        // The discrepancy Δ = Σ λ_i S_(r−i) is zero when Λ already predicts the r-th syndrome.
        for (size_t i = 0; i < lambda.size() && int(i) < r; ++i)
            delta = add(delta, mul(lambda[i], s[size_t(r - int(i))]));
        // xb is B shifted up one power, x·B(x), which the update Λ − Δ·x·B uses.
        std::vector<int> xb(b.size() + 1, 0);
        std::copy(b.begin(), b.end(), xb.begin() + 1);
        if (delta == 0) {
            b = std::move(xb);
            continue;
        }
        std::vector<int> t(std::max(lambda.size(), xb.size()), 0);
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = sub(i < lambda.size() ? lambda[i] : 0, i < xb.size() ? mul(delta, xb[i]) : 0);
        // The length test is shifted by the e erasures. When 2L ≤ r + e − 1, B becomes the old Λ
        // scaled by 1/Δ and L grows to r + e − L; otherwise B only shifts.
        if (2 * length <= r + e - 1) {
            const int inv = f.inverse(delta);
            b.assign(lambda.size(), 0);
            for (size_t i = 0; i < lambda.size(); ++i)
                b[i] = mul(lambda[i], inv);
            length = r + e - length;
        } else {
            b = std::move(xb);
        }
        lambda = std::move(t);
    }
    // Trailing zero coefficients are dropped so the degree can be checked against L. A locator
    // whose degree differs from L does not describe the errors.
    while (lambda.size() > 1 && lambda.back() == 0)
        lambda.pop_back();
    const int degree = int(lambda.size()) - 1;
    const int errors = length - e;
    // 2·errors + erasures must fit the bound; with bound 60 and 10 erasures, at most 25 errors are
    // accepted.
    if (degree != length || errors < 0 || 2 * errors + e > bound)
        return -1;

    // The positions: roots of Λ at X⁻¹.
    std::vector<int> positions;
    // Chien search over all n positions. It stops once one root more than the degree is found, and
    // the count check below then rejects the result.
    for (int i = 0; i < n && int(positions.size()) <= degree; ++i)
        if (evaluate(lambda, f.power(-(n - 1 - i))) == 0) {
            if (ambiguous(i))
                return -1;
            positions.push_back(i);
        }
    if (int(positions.size()) != degree)
        return -1;

    // Forney: e = −Ω(X⁻¹) / Λ'(X⁻¹), Ω = S Λ mod x^ecCount.
    std::vector<int> omega(size_t(ecCount), 0);
    for (size_t i = 0; i < lambda.size(); ++i)
        for (int j = 0; j + int(i) < ecCount; ++j)
            omega[i + size_t(j)] = add(omega[i + size_t(j)], mul(lambda[i], s[size_t(j + 1)]));
    // Formal derivative: coefficient i−1 of Λ' is i·λ_i, and a constant Λ gives {0}.
    std::vector<int> derivative(lambda.size() > 1 ? lambda.size() - 1 : 1, 0);
    for (size_t i = 1; i < lambda.size(); ++i)
        derivative[i - 1] = mul(lambda[i], int(i % kPrime));
    int changed = 0;
    for (int i : positions) {
        const int xInverse = f.power(-(n - 1 - i));
        const int d = evaluate(derivative, xInverse);
        // A zero derivative at a root means a repeated root; the codewords are restored and the
        // block is rejected.
        if (d == 0) {
            codewords = original;
            return -1;
        }
        const int value = mul(evaluate(omega, xInverse), f.inverse(d));
        // r = c + e with e = −value: c = r + value.
        const int corrected = add(codewords[size_t(i)], value);
        // Only real changes are counted, so an erased codeword that was already right adds
        // nothing.
        changed += corrected != codewords[size_t(i)];
        codewords[size_t(i)] = corrected;
    }
    // The corrected block must itself have zero syndromes; otherwise the whole correction is
    // undone.
    if (!syndromes(codewords, ecCount, s)) {
        codewords = original;
        return -1;
    }
    return changed;
}

// ---- Data codewords to bytes ---------------------------------------------------------------

namespace {

constexpr int kTextLatch = 900;
constexpr int kByteLatch = 901;
constexpr int kNumericLatch = 902;
constexpr int kByteShift = 913;
constexpr int kMacroOptionalField = 923;
constexpr int kByteLatchSix = 924;
constexpr int kMacroTerminator = 922;
constexpr int kMacroBlock = 928;

// These codewords end a byte or numeric run: the mode latches, the byte shift and everything from
// 922 to 928.
bool isLatch(int c)
{
    return c == kTextLatch || c == kByteLatch || c == kNumericLatch || c == kByteLatchSix || c == kByteShift
        || c >= kMacroTerminator;
}

// Text compaction's four sub-modes; values 26..29 are latches and shifts except where a character
// is given (0: none).
enum class Sub { Alpha, Lower, Mixed, Punct };
// Mixed values 0..24 map to these 25 characters; 25..29 are the latches and shifts handled in
// decodeText.
constexpr char kMixed[] = "0123456789&\r\t,:#-.$/+%*=^";
// Punct values 0..28 map to these 29 characters; value 29 goes back to Alpha.
constexpr char kPunct[] = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";

// Text compaction from codewords [at, end): two values of 0..29 per codeword.
void decodeText(std::span<const int> cw, size_t& at, std::vector<std::uint8_t>& out)
{
    // Sub-mode and shift state live only for one call, so each text run starts in Alpha.
    Sub sub = Sub::Alpha;
    Sub shiftedFrom = Sub::Alpha;
    bool shifted = false;
    while (at < cw.size()) {
        const int c = cw[at];
        if (c == kByteShift) {
            // One byte in the middle of text.
            if (at + 1 < cw.size() && cw[at + 1] < 256)
                out.push_back(std::uint8_t(cw[at + 1]));
            // The codeword after 913 is stepped over even when it is over 255, so text resumes two
            // codewords on.
            at += 2;
            continue;
        }
        if (c == kTextLatch) {
            sub = Sub::Alpha;
            shifted = false;
            ++at;
            continue;
        }
        // Any other codeword of 900 or more ends the text run, with at left on it for the caller.
        if (c >= kTextLatch)
            return;
        ++at;
        // The high value comes first: codeword 32 in Alpha gives 1 then 2, which is "BC".
        for (const int v : { c / 30, c % 30 }) {
            // The sub-mode for this value is taken before a pending shift is undone, so a shift
            // covers exactly one value. After Alpha value 29, the next value is read in Punct and
            // then Alpha returns.
            const Sub current = sub;
            if (shifted) {
                sub = shiftedFrom;
                shifted = false;
            }
            switch (current) {
            case Sub::Alpha:
                if (v < 26)
                    out.push_back(std::uint8_t('A' + v));
                else if (v == 26)
                    out.push_back(' ');
                else if (v == 27)
                    sub = Sub::Lower;
                else if (v == 28)
                    sub = Sub::Mixed;
                else
                    shiftedFrom = sub, sub = Sub::Punct, shifted = true;
                break;
            case Sub::Lower:
                if (v < 26)
                    out.push_back(std::uint8_t('a' + v));
                else if (v == 26)
                    out.push_back(' ');
                else if (v == 27)
                    shiftedFrom = sub, sub = Sub::Alpha, shifted = true;
                else if (v == 28)
                    sub = Sub::Mixed;
                else
                    shiftedFrom = sub, sub = Sub::Punct, shifted = true;
                break;
            case Sub::Mixed:
                if (v < 25)
                    out.push_back(std::uint8_t(kMixed[v]));
                else if (v == 25)
                    sub = Sub::Punct;
                else if (v == 26)
                    out.push_back(' ');
                else if (v == 27)
                    sub = Sub::Lower;
                else if (v == 28)
                    sub = Sub::Alpha;
                else
                    shiftedFrom = sub, sub = Sub::Punct, shifted = true;
                break;
            case Sub::Punct:
                if (v < 29)
                    out.push_back(std::uint8_t(kPunct[v]));
                else
                    sub = Sub::Alpha;
                break;
            }
        }
    }
}

// Byte compaction after `latch`: five codewords for six bytes, the rest one byte each.
bool decodeBytes(std::span<const int> cw, size_t& at, int latch, std::vector<std::uint8_t>& out)
{
    // The run reaches the next codeword isLatch accepts, or the end of the input.
    size_t end = at;
    while (end < cw.size() && !isLatch(cw[end]))
        ++end;
    size_t count = end - at;
    // After 901 the last one to five codewords are single bytes; after 924 every whole group of
    // five is six bytes.
    size_t groups = count / 5;
    // Ten codewords after 901 give one six-byte group and five single bytes, 11 bytes in all;
    // after 924 they give two groups, 12 bytes.
    if (latch == kByteLatch && groups > 0 && count % 5 == 0)
        --groups;
    for (size_t g = 0; g < groups; ++g) {
        std::uint64_t value = 0;
        for (size_t i = 0; i < 5; ++i)
            value = value * 900 + std::uint64_t(cw[at + g * 5 + i]);
        // A group above 2^48 − 1 cannot be six bytes, so the run is rejected.
        if (value >> 48)
            return false;
        for (int i = 5; i >= 0; --i)
            out.push_back(std::uint8_t(value >> (8 * i)));
    }
    for (size_t i = at + groups * 5; i < end; ++i) {
        if (cw[i] > 255)
            return false;
        out.push_back(std::uint8_t(cw[i]));
    }
    at = end;
    return true;
}

// Up to 15 base-900 codewords as decimal digits, the leading 1 dropped.
bool numericDigits(std::span<const int> group, std::string& digits)
{
    // Each codeword is folded in as decimal·900 + c over little-endian digits. For example, {11,
    // 100} gives 10000, whose leading 1 is dropped to leave "0000". An empty group leaves 0 and
    // fails the leading-1 test.
    std::vector<int> decimal { 0 }; // little-endian base 10
    for (int c : group) {
        int carry = c;
        for (int& d : decimal) {
            const int v = d * 900 + carry;
            d = v % 10;
            carry = v / 10;
        }
        while (carry > 0) {
            decimal.push_back(carry % 10);
            carry /= 10;
        }
    }
    while (decimal.size() > 1 && decimal.back() == 0)
        decimal.pop_back();
    if (decimal.back() != 1)
        return false;
    for (size_t i = decimal.size() - 1; i-- > 0;)
        digits.push_back(char('0' + decimal[i]));
    return true;
}

bool decodeNumeric(std::span<const int> cw, size_t& at, std::string& digits)
{
    while (at < cw.size() && !isLatch(cw[at])) {
        size_t end = at;
        // Groups of at most 15 codewords are converted one by one and their digits appended.
        while (end < cw.size() && end - at < 15 && !isLatch(cw[end]))
            ++end;
        if (!numericDigits(cw.subspan(at, end - at), digits))
            return false;
        at = end;
    }
    return true;
}

// Reads the Macro PDF417 control block from after 928 to the end of the data: segment index, file
// id, optional fields, an optional 922, and nothing after it.
bool decodeMacro(std::span<const int> cw, size_t& at, MacroInfo& macro)
{
    // The segment index: five digits after a leading 1 in two codewords.
    if (at + 2 > cw.size())
        return false;
    std::string index;
    // For example, {111, 100} is 100000, which gives "00000" and index 0.
    if (!numericDigits(cw.subspan(at, 2), index) || index.size() != 5)
        return false;
    macro.segmentIndex = std::stoi(index);
    at += 2;
    macro.fileId.clear();
    // Each file id codeword is kept as three decimal digits, so 7 becomes "007".
    while (at < cw.size() && cw[at] != kMacroOptionalField && cw[at] != kMacroTerminator) {
        if (cw[at] >= 900)
            return false;
        const int v = cw[at++];
        macro.fileId += char('0' + v / 100);
        macro.fileId += char('0' + v / 10 % 10);
        macro.fileId += char('0' + v % 10);
    }
    while (at < cw.size() && cw[at] == kMacroOptionalField) {
        if (++at >= cw.size())
            return false;
        const int field = cw[at++];
        size_t end = at;
        while (end < cw.size() && cw[end] != kMacroOptionalField && cw[end] != kMacroTerminator)
            ++end;
        // Field 1 is the segment count, numeric-compacted up to the next 923 or 922. Fields 0 and
        // 2..6 are stepped over unread, and higher numbers fail.
        if (field == 1) {
            std::string count;
            size_t from = at;
            if (!decodeNumeric(cw.first(end), from, count) || count.empty() || count.size() > 9)
                return false;
            macro.segmentCount = std::stoi(count);
        } else if (field > 6) {
            return false;
        }
        at = end;
    }
    if (at < cw.size() && cw[at] == kMacroTerminator)
        ++at;
    // Any codeword left after the terminator makes the decode fail.
    return at == cw.size();
}

} // namespace

bool decodeData(std::span<const int> data, std::vector<std::uint8_t>& bytes, MacroInfo& macro)
{
    bytes.clear();
    macro = {};
    // data[0] is the length descriptor, which counts the data codewords including itself.
    if (data.empty() || data[0] != int(data.size()))
        return false;
    size_t at = 1;
    // A symbol begins in text compaction.
    int mode = kTextLatch;
    while (at < data.size()) {
        const int c = data[at];
        // 928 ends the data part, and everything after it must be the macro block.
        if (c == kMacroBlock) {
            ++at;
            return decodeMacro(data, at, macro);
        }
        // ECI, a stray macro field and the reserved codewords (903..912, 914..921) are no data
        // this reader takes.
        if (c >= kTextLatch && c != kTextLatch && c != kByteLatch && c != kByteLatchSix && c != kNumericLatch
            && c != kByteShift)
            return false;
        const size_t before = at;
        // Pads of 900 at the end act as text latches and add no bytes.
        if (c == kTextLatch || c == kByteLatch || c == kByteLatchSix || c == kNumericLatch) {
            mode = c;
            ++at;
        }
        switch (mode) {
        case kTextLatch:
            decodeText(data, at, bytes);
            break;
        case kByteLatch:
        case kByteLatchSix:
            if (!decodeBytes(data, at, mode, bytes))
                return false;
            break;
        default: {
            std::string digits;
            if (!decodeNumeric(data, at, digits))
                return false;
            bytes.insert(bytes.end(), digits.begin(), digits.end());
        }
        }
        // A shift to one byte outside text compaction.
        if (at < data.size() && data[at] == kByteShift) {
            if (at + 1 >= data.size() || data[at + 1] > 255)
                return false;
            bytes.push_back(std::uint8_t(data[at + 1]));
            at += 2;
        }
        // Every pass takes at least one codeword.
        if (at == before)
            return false;
    }
    return true;
}

} // namespace quillet::pdf417
