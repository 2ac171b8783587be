#pragma once

#include <cstdio>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "host/IDataInput.h"
#include "host/RefCounted.h"

namespace Quorin {
namespace Core {

/// Reads a file from its start.
class QUORIN_HOST_EXPORT FileDataInput : public RefCounted<IDataInput> {
public:
    /// @throw DataStreamException when the file cannot be opened, with the
    /// system's error number as boost::errinfo_errno (EISDIR for a folder).
    static boost::intrusive_ptr<IDataInput> Create(const std::string& path);
    ~FileDataInput() override;

    /// @throw DataStreamException when the size cannot be read.
    std::uint64_t GetSize() const override;
    /// @throw DataStreamException on a read error.
    std::uint64_t Read(void* buffer, std::uint64_t size) override;

private:
    FileDataInput(std::FILE* file, const std::string& path) : m_file(file), m_path(path) {}

    std::FILE* m_file;
    std::string m_path;
};

} // namespace Core
} // namespace Quorin
