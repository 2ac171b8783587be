#pragma once

#include <string>

#include <boost/rational.hpp>

#include "quorin_host_export.h"

namespace Quorin {
namespace Core {

/// Reads the canonical text of a ratio: an optional minus sign, a numerator
/// without leading zeros, "/", a positive denominator without leading zeros,
/// in lowest terms, both within long long ("30000/1001", "-1/2", "0/1").
/// Exactly the texts that RatioToString writes are accepted, so every string
/// survives a save and load: it is read back as itself or as the same ratio.
/// @return true and sets `ratio` when `text` is such a ratio; false otherwise.
QUORIN_HOST_EXPORT bool RatioFromString(const std::string& text, boost::rational<long long>& ratio);

/// The canonical text of a ratio, numerator "/" denominator.
QUORIN_HOST_EXPORT std::string RatioToString(const boost::rational<long long>& ratio);

} // namespace Core
} // namespace Quorin
