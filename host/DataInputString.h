#pragma once

#include <string>

#include <boost/intrusive_ptr.hpp>

#include "host/IDataInput.h"
#include "host/RefCounted.h"

namespace Quorin {
namespace Core {

/// Reads the bytes of a string that the caller keeps alive meanwhile.
class QUORIN_HOST_EXPORT DataInputString : public RefCounted<IDataInput> {
public:
    /// @param text not owned; must outlive the input.
    static boost::intrusive_ptr<IDataInput> Create(const std::string* text);

    std::uint64_t GetSize() const override;
    std::uint64_t Read(void* buffer, std::uint64_t size) override;

private:
    explicit DataInputString(const std::string* text) : m_text(text) {}

    const std::string* m_text;
    std::string::size_type m_position = 0;
};

} // namespace Core
} // namespace Quorin
