#pragma once

#include <atomic>

#include "quorin_host_export.h"

namespace Quorin {

class IRefCountable;

/// The count behind an IRefCountable object. A new count holds no reference:
/// the first handle made on the object takes it.
class QUORIN_HOST_EXPORT RefCountImpl {
public:
    RefCountImpl() = default;
    RefCountImpl(const RefCountImpl&) = delete;
    RefCountImpl& operator=(const RefCountImpl&) = delete;

    /// Takes one more reference; returns the count after it.
    int AddRefImpl() const;
    /// The number of references held now.
    int GetRefCountImpl() const;
    /// Returns the count left; the owner deletes itself when it is 0.
    int ReleaseImpl() const;
    /// The whole of Release for `owner`, the object that holds this count:
    /// drops one reference and, when none is left, deletes `owner` through its
    /// virtual destructor. Returns the count left.
    int ReleaseOwner(const IRefCountable* owner) const;

private:
    mutable std::atomic<int> m_count{0};
};

} // namespace Quorin
