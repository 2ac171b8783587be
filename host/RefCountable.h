#pragma once

#include "quorin_host_export.h"

namespace Quorin {

/// Interface of every reference-counted object. The object deletes itself
/// when Release brings its count to 0.
class QUORIN_HOST_EXPORT IRefCountable {
public:
    virtual ~IRefCountable() {}
    /// Takes one more reference; returns the count after it.
    virtual int AddRef() const = 0;
    /// The number of references held now.
    virtual int GetRefCount() const = 0;
    /// Drops one reference; returns the count left, deleting the object at 0.
    virtual int Release() const = 0;
};

/// Hooks through which boost::intrusive_ptr counts IRefCountable objects.
QUORIN_HOST_EXPORT void intrusive_ptr_add_ref(const IRefCountable* object);
QUORIN_HOST_EXPORT void intrusive_ptr_release(const IRefCountable* object);

} // namespace Quorin
