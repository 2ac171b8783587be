#include "host/Ratio.h"

#include <charconv>

#include <boost/integer/common_factor_rt.hpp>

namespace Quorin {
namespace Core {

namespace {

// Reads a run of decimal digits without a leading zero (a lone "0" is allowed
// where `zeroAllowed`) that fits in long long. Advances `p` past it.
bool ReadCanonicalNumber(const char*& p, const char* end, bool zeroAllowed, long long& value) {
    if (p == end || *p < '0' || *p > '9')
        return false;
    if (*p == '0' && (!zeroAllowed || (p + 1 != end && p[1] >= '0' && p[1] <= '9')))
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
    const bool negative = p != end && *p == '-';
    if (negative)
        ++p;
    long long numerator = 0;
    long long denominator = 0;
    if (!ReadCanonicalNumber(p, end, !negative, numerator) || p == end || *p++ != '/' ||
        !ReadCanonicalNumber(p, end, false, denominator) || p != end)
        return false;
    if (boost::integer::gcd(numerator, denominator) != 1)
        return false;
    ratio.assign(negative ? -numerator : numerator, denominator);
    return true;
}

std::string RatioToString(const boost::rational<long long>& ratio) {
    return std::to_string(ratio.numerator()) + "/" + std::to_string(ratio.denominator());
}

} // namespace Core
} // namespace Quorin
