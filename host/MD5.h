#pragma once

#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "host/IDataInput.h"
#include "quorin_host_export.h"

namespace Quorin {
namespace Core {

/// Reads `input` to its end and returns the 16-byte MD5 digest of its bytes.
/// @param key prepended to the input's bytes before hashing; the empty key
///        gives the plain digest.
QUORIN_HOST_EXPORT std::vector<unsigned char> MD5Generate(boost::intrusive_ptr<IDataInput> input,
                                                          const std::string& key);

} // namespace Core
} // namespace Quorin
