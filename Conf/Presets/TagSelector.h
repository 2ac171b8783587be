#pragma once

#include "Conf/Presets/ITagSelector.h"
#include "host/RefCountImpl.h"

namespace Quorin {
namespace Conf {

/// The tag selector. It keeps nothing between calls.
class QUORIN_PRESETS_EXPORT TagSelector : public virtual IRefCountable, public virtual ITagSelector {
public:
    /// A new selector; the returned handle holds the only reference.
    static boost::intrusive_ptr<ITagSelector> Create();

    TagSelector();
    ~TagSelector() override;

    int AddRef() const override;
    int GetRefCount() const override;
    int Release() const override;

    void SelectItemsWithoutTag(std::string tag, const Items& input, Items& output) override;
    void SelectItemsWithoutTags(std::list<std::string> tags, const Items& input, Items& output) override;
    void SelectItemsWithTag(std::string tag, const Items& input, Items& output) override;
    void SelectItemsWithTags(std::list<std::string> tags, const Items& input, Items& output) override;

private:
    RefCountImpl m_refCount;
};

} // namespace Conf
} // namespace Quorin
