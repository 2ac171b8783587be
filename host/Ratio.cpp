#include "host/Ratio.h"

#include <cassert>
#include <charconv>

#include <boost/integer/common_factor_rt.hpp>

namespace Quorin {
namespace Core {

namespace {

bool IsDigit(const char* p, const char* end) { return p != end && *p >= '0' && *p <= '9'; }

// Reads a decimal number that fits in long long, with a minus sign where
// `signAllowed`, and without a leading zero: a lone "0" is allowed where
// `zeroAllowed`, never after a sign. The sign is read with the digits so that
// the most negative long long, which has no positive counterpart, is read too.
// Advances `p` past the number.
bool ReadCanonicalNumber(const char*& p, const char* end, bool signAllowed, bool zeroAllowed, long long& value) {
    const bool negative = signAllowed && p != end && *p == '-';
    const char* const digits = negative ? p + 1 : p;
    if (!IsDigit(digits, end))
        return false;
    if (*digits == '0' && (negative || !zeroAllowed || IsDigit(digits + 1, end)))
        return false;
    const auto result = std::from_chars(p, end, value);
    if (result.ec != std::errc())
        return false;
    p = result.ptr;
    return true;
}

} // namespace

bool RatioFromString(const std::string& text, boost::rational<long long>& ratio) {
    const char* p = text.data();
    const char* const end = p + text.size();
    long long numerator = 0;
    long long denominator = 0;
    if (!ReadCanonicalNumber(p, end, true, true, numerator) || p == end || *p++ != '/' ||
        !ReadCanonicalNumber(p, end, false, false, denominator) || p != end)
        return false;
    // Read without a sign or a leading zero, the denominator is positive;
    // both fit in long long, so the gcd does too.
    assert(denominator > 0);
    if (boost::integer::gcd(numerator, denominator) != 1)
        return false;
    ratio.assign(numerator, denominator);
    return true;
}

std::string RatioToString(const boost::rational<long long>& ratio) {
    return std::to_string(ratio.numerator()) + "/" + std::to_string(ratio.denominator());
}

} // namespace Core
} // namespace Quorin
