#pragma once

#include "host/RefCountImpl.h"

namespace Quorin {

/// Implements the counting of `Interface` over a RefCountImpl; the object
/// deletes itself when its last reference goes. `Interface` is a plain base,
/// not a virtual one: a call through it then needs no adjusting thunk, which
/// a one-byte Write per character of a saved list pays for every byte.
template <class Interface>
class RefCounted : public Interface {
public:
    int AddRef() const override { return m_refCount.AddRefImpl(); }
    int GetRefCount() const override { return m_refCount.GetRefCountImpl(); }
    int Release() const override { return m_refCount.ReleaseOwner(this); }

private:
    RefCountImpl m_refCount;
};

} // namespace Quorin
