/*
 * Keeps the count in one atomic integer; the intrusive_ptr hooks reach it through the object's
 * virtual AddRef and Release.
 */
#include "host/RefCountImpl.h"

#include "host/RefCountable.h"

namespace Quorin {

int RefCountImpl::AddRefImpl() const { return m_count.fetch_add(1, std::memory_order_relaxed) + 1; }

int RefCountImpl::GetRefCountImpl() const { return m_count.load(std::memory_order_relaxed); }

// Acquire-release order lets the thread that reaches 0 see the other owners' writes before it
// deletes.
int RefCountImpl::ReleaseImpl() const { return m_count.fetch_sub(1, std::memory_order_acq_rel) - 1; }

int RefCountImpl::ReleaseOwner(const IRefCountable* owner) const {
    const int left = ReleaseImpl();
    if (left == 0)
        delete owner;
    return left;
}

void intrusive_ptr_add_ref(const IRefCountable* object) { object->AddRef(); }

void intrusive_ptr_release(const IRefCountable* object) { object->Release(); }

} // namespace Quorin
