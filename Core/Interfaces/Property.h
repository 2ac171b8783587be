#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <boost/iterator/indirect_iterator.hpp>
#include <boost/rational.hpp>

#include "Core/Exceptions.h"
#include "Core/Interfaces/PropertyTypes.h"
#include "quorin_host_export.h"

namespace Quorin {
namespace Core {

class NameIndex;
class NameTable;

/// One node of a property tree: a name, a type, an optional value and an
/// ordered list of children held by value (two children may share a name).
///
/// A node holds either a value or children, never both. Children never
/// move, so a reference to a child stays valid while siblings are added and
/// removed; it ends when that child or an ancestor is removed.
///
/// Lookups never have undefined behaviour: a read-only lookup of a missing
/// name yields a shared empty node, and every refused operation raises
/// MethodIsNotApplicable naming the node, its type and the operation.
class QUORIN_HOST_EXPORT Property {
    // A node's name, by its id in the tree's name table: a lasting name that
    // many nodes share, or, for a name that the table does not share, an id
    // that this node alone holds.
    class Name {
    public:
        inline Name() noexcept;
        explicit Name(std::string_view text);
        Name(const Name& other);
        inline Name(Name&& other) noexcept;
        Name& operator=(Name other) noexcept;
        inline ~Name();
        const std::string& Text() const noexcept {
            const Room& room = s_rooms[m_id >> CHUNK_BITS][m_id & (CHUNK_SIZE - 1)];
            return *std::launder(reinterpret_cast<const std::string*>(room.bytes));
        }
        // Every node whose name is a shared name holds that same id, so two
        // names of which one is shared are equal exactly when their ids are.
        inline bool IsShared() const noexcept;
        bool SameId(const Name& other) const noexcept { return m_id == other.m_id; }

        // The room of one id's text, in chunks of CHUNK_SIZE that never
        // move, made and filled by the tree's name table; read here, so that
        // a node's name is found without a call.
        struct Room {
            alignas(std::string) unsigned char bytes[sizeof(std::string)];
        };
        static constexpr unsigned CHUNK_BITS = 16;
        static constexpr std::uint32_t CHUNK_SIZE = std::uint32_t{1} << CHUNK_BITS;
        static Room* s_rooms[];

    private:
        std::uint32_t m_id;
    };
    friend class NameTable;
    // The children of a node of type 6 that has had more than fit in the
    // node: `capacity` pointers in one block, then, for a block of room for
    // 16 or more, the name index (null while the node has fewer children
    // than that). A node without children has no block; the children
    // themselves never move.
    struct Children {
        Property** items;
        std::uint32_t size;
        std::uint32_t capacity;
    };
    // A string value of up to 15 bytes, held in the node.
    struct ShortText {
        char data[16];
    };
    // A string value longer than fits in the node, with its own block.
    struct LongText {
        char* data;
        std::size_t size;
    };
    // The value, or the children of a node of type 6 or 0; m_type says
    // which, and m_inlineSize says where a string or the children are.
    union Storage {
        Storage() noexcept : children{nullptr, 0, 0} {}
        bool boolean;
        long long integer;
        double real;
        boost::rational<long long> ratio;
        ShortText shortText;
        LongText longText;
        Children children;
        // Up to two children, held in the node: most nodes with children
        // have one or two, which then need no block.
        Property* inPlace[2];
    };

public:
    using iterator = boost::indirect_iterator<Property* const*>;
    using const_iterator = boost::indirect_iterator<Property* const*, const Property>;

    /// Nodes come from the tree's own allocator, which hands out slots that
    /// never move and frees them a block at a time.
    static void* operator new(std::size_t size);
    static void operator delete(void* node, std::size_t size) noexcept;

    /// An empty node (type 0) with an empty name.
    Property();
    /// A node of type 6 named `name`, ready to take children.
    explicit Property(const std::string& name);
    Property(const std::string& name, const std::string& value);
    Property(const std::string& name, std::string&& value);
    Property(const std::string& name, const char* value);
    Property(const std::string& name, bool value);
    Property(const std::string& name, double value);
    Property(const std::string& name, long long value);
    Property(const std::string& name, const boost::rational<long long>& value);
    /// Deep copy.
    Property(const Property& other);
    /// Takes the other node's value and children, leaving it an empty node
    /// (type 0, no children) that keeps its name.
    Property(Property&& other) noexcept;
    virtual ~Property();

    /// Takes the other node's value and children; keeps this node's name.
    Property& operator=(const Property& other);
    /// Takes the other node's value and children, leaving it an empty node;
    /// keeps this node's name. `other` may be a descendant of this node.
    /// @throw MethodIsNotApplicable when this node is a descendant of `other`.
    Property& operator=(Property&& other);
    /// Replace the value (dropping any children); name and place are kept.
    Property& operator=(const std::string& value);
    Property& operator=(const char* value);
    Property& operator=(bool value);
    Property& operator=(double value);
    Property& operator=(long long value);
    Property& operator=(const boost::rational<long long>& value);

    /// Deep equality of name, type, value and children in order.
    bool operator==(const Property& other) const;
    bool operator!=(const Property& other) const { return !(*this == other); }

    /// The name under which the parent finds this node.
    const std::string& GetName() const { return m_name.Text(); }
    /// What the node holds: nothing, a value of one kind, or children.
    PropertyTypes GetType() const { return static_cast<PropertyTypes>(m_type); }

    /// True exactly when a direct child of that name exists; never raises.
    bool ChildExists(const std::string& name) const;
    /// True when every "/"-separated step of `path` finds a child.
    bool ChildExistsByPath(const std::string& path) const;

    /// The first direct child of that name, or the shared empty node.
    const Property& operator[](const std::string& name) const;
    /// The first direct child of that name, made as SetChild makes it.
    /// @throw MethodIsNotApplicable when this node holds a value.
    Property& operator[](const std::string& name);
    /// @throw MethodIsNotApplicable when `index` is at or past Count().
    const Property& operator[](unsigned long index) const;
    /// @throw MethodIsNotApplicable when `index` is at or past Count().
    Property& operator[](unsigned long index);

    /// The number of direct children; 0 for a node that holds a value.
    int Count() const {
        if (m_type != PROPERTY_TYPE_NODE)
            return 0;
        return m_inlineSize != 0 ? m_inlineSize : static_cast<int>(m_value.children.size);
    }

    /// The first direct child of that name, or end().
    iterator FindChild(const std::string& name);
    const_iterator FindChild(const std::string& name) const;
    /// The direct children in order.
    iterator begin() { return iterator(FirstChild()); }
    iterator end() { return iterator(FirstChild() + Count()); }
    const_iterator begin() const { return const_iterator(FirstChild()); }
    const_iterator end() const { return const_iterator(FirstChild() + Count()); }

    /// Makes sure a direct child of that name exists and returns it; a new
    /// child is of type 6. An empty node becomes a node of type 6 first.
    /// @throw MethodIsNotApplicable when this node holds a value.
    Property& SetChild(const std::string& name);
    /// SetChild for a name held as a view, as a parser holds the keys it
    /// reads: the name is copied into a new child alone.
    Property& SetChild(std::string_view name);
    /// SetChild for a literal name, as SetChild of a view.
    Property& SetChild(const char* name) { return SetChild(std::string_view(name)); }
    /// The child of that name takes `node`'s value and children (made when absent).
    /// @throw MethodIsNotApplicable when this node holds a value.
    Property& SetChild(const std::string& name, const Property& node);
    /// Appends a copy of `node` as the last child.
    /// @throw MethodIsNotApplicable when this node holds a value.
    Property& Add(const Property& node);
    /// Removes the first child of that name; a missing name is no error.
    void RemoveChild(const std::string& name);
    /// @throw MethodIsNotApplicable when `index` is at or past Count().
    void RemoveChild(unsigned long index);
    /// Removes every child; the node keeps its name and type.
    void RemoveAll();

    /// The string value; a ratio gives its canonical text, an empty node "".
    /// @throw MethodIsNotApplicable for any other kind of node.
    std::string GetString() const;
    /// The stored string itself, without a copy; valid until the node changes.
    /// @throw MethodIsNotApplicable unless the node holds a string.
    std::string_view GetStringValue() const;
    /// @throw MethodIsNotApplicable unless the node holds a bool.
    bool GetBool() const;
    /// @throw MethodIsNotApplicable unless the node holds an integer.
    long long GetInt64() const;
    /// @throw MethodIsNotApplicable unless the node holds a double.
    double GetDouble() const;
    /// @throw MethodIsNotApplicable unless the node holds a ratio.
    boost::rational<long long> GetRatio() const;

    /// Sets the child `name` to `value`, in place when it exists, else appended.
    /// @throw MethodIsNotApplicable when this node is not of type 6.
    template <typename T>
    Property& SetChildT(const std::string& name, const T& value) {
        static_assert(IsValueType<T>(), "SetChildT takes std::string, bool, long long, double or "
                                        "boost::rational<long long>: an integer is a long long (320LL, not 320)");
        // Of another type, the message above is the only error.
        if constexpr (IsValueType<T>()) {
            if (GetType() != PROPERTY_TYPE_NODE)
                BOOST_THROW_EXCEPTION(NotApplicable("SetChildT"));
            auto child = FindChild(name);
            if (child == end())
                return CreateChildT<T>(name, value);
            *child = value;
            return *child;
        } else {
            return *this;
        }
    }

    /// SetChildT for a name held as a view, as a parser holds the keys it
    /// reads.
    /// @throw MethodIsNotApplicable ("SetChildT") when this node is not of type 6.
    Property& SetChildValue(std::string_view name, std::string&& value);
    /// The same for a string value held as a view: the node copies it once.
    Property& SetChildValue(std::string_view name, std::string_view value);
    /// A literal is a string here: it would otherwise turn into a bool.
    Property& SetChildValue(std::string_view name, const char* value) {
        return SetChildValue(name, std::string(value));
    }
    /// SetChildValue for the other value types.
    Property& SetChildValue(std::string_view name, bool value);
    Property& SetChildValue(std::string_view name, long long value);
    Property& SetChildValue(std::string_view name, double value);
    Property& SetChildValue(std::string_view name, const boost::rational<long long>& value);

    /// Appends a new child `name` holding `value`, whatever children exist.
    /// @throw MethodIsNotApplicable when this node is not of type 6.
    template <typename T>
    Property& CreateChildT(const std::string& name, const T& value) {
        static_assert(IsValueType<T>(), "CreateChildT takes std::string, bool, long long, double or "
                                        "boost::rational<long long>: an integer is a long long (320LL, not 320)");
        if constexpr (IsValueType<T>()) {
            if (GetType() != PROPERTY_TYPE_NODE)
                BOOST_THROW_EXCEPTION(NotApplicable("CreateChildT"));
            return Append(new Property(name, value));
        } else {
            return *this;
        }
    }

    /// The exception that a refused operation `method` on this node raises,
    /// with its records attached and the call stack last.
    MethodIsNotApplicable NotApplicable(const std::string& method) const;

private:
    // The members declared inline here are defined in the tree's private
    // header host/Private/PropertyNode.h, for the library's own units alone.
    template <typename T>
    static constexpr bool IsValueType() {
        return std::is_same_v<T, std::string> || std::is_same_v<T, bool> || std::is_same_v<T, double> ||
               std::is_same_v<T, long long> || std::is_same_v<T, boost::rational<long long>>;
    }

    bool HasChildren() const {
        return m_type == PROPERTY_TYPE_NODE && (m_inlineSize != 0 || m_value.children.items != nullptr);
    }
    // Null for a node without children, so that begin() and end() meet.
    Property* const* FirstChild() const {
        if (m_type != PROPERTY_TYPE_NODE)
            return nullptr;
        return m_inlineSize != 0 ? m_value.inPlace : m_value.children.items;
    }
    inline Property** ChildSlots() noexcept;
    inline bool HasRoom() const noexcept;
    inline void PlaceChild(Property* node) noexcept;
    inline void ForgetChildren() noexcept;
    // A node named `name` with the value of `content`, without its children.
    Property(const Name& name, const Property& content);
    // A node of type 6, and one holding `value`, that take `name` over.
    inline explicit Property(Name&& name) noexcept;
    template <typename T>
    Property(Name&& name, const T& value);
    inline void SetText(std::string_view text);
    // The slot of the first child named `name`, or null.
    Property* const* Find(std::string_view name) const;
    Property* const* Find(const Name& name) const;
    Property* const* FoundInIndex(const NameIndex& index, std::string_view name) const;
    template <typename T>
    Property& SetChildValueOf(std::string_view name, const T& value);
    void CopyValue(const Property& other);
    void TakeContent(Property& other) noexcept;
    void DestroyContent() noexcept;
    bool SameValue(const Property& other) const;
    Property& AssignValue(Property&& value);
    void Clear() noexcept;
    bool IsAncestorOf(const Property& node) const;
    Property& Append(const Property& node);
    Property& Append(Property* node);
    Property& Append(Property* node, std::string_view name);
    void MakeRoom();
    inline std::string_view StoredText() const noexcept;
    inline bool HoldsLongText() const noexcept;
    inline NameIndex* Index() const;
    static inline NameIndex** IndexSlot(const Children& block);
    void ReindexChildren();
    void Unindex(const std::string& name, std::size_t index);
    static void DeleteChildren(const Property& node, int depth) noexcept;
    static void DeleteFromWorklist(const Property& node) noexcept;
    static void FreeChildBlock(const Property& node, bool ofMany) noexcept;
    static void DeleteChild(Property* child) noexcept;
    static void DropNode(Property* child) noexcept;
    static Children NewBlock(std::uint32_t capacity);
    // `ofMany` when a whole subtree goes: see NodeAllocator::FreeOfMany.
    static void FreeBlock(Children block, bool ofMany = false) noexcept;
    static void FreeBlockMemory(Children block, bool ofMany = false) noexcept;
    static std::size_t BlockBytes(std::uint32_t capacity);
    void RequireBranch(const char* method);
    void CheckIndex(unsigned long index, const char* method) const;
    void RequireType(PropertyTypes type, const char* method) const;

    // Four words on a 64-bit machine, with the pointer to the virtual table.
    Name m_name;
    // A PropertyTypes.
    std::uint8_t m_type = PROPERTY_TYPE_EMPTY;
    // For a string, its size when held in the node, else kLongTextSize; for
    // a node of type 6, the number of children held in the node, or 0 when
    // they are in a block or there are none.
    std::uint8_t m_inlineSize = 0;
    // For a node of type 6, a bit for each name a child was given, so that a
    // search for a name that no child has ends at once.
    std::uint16_t m_childNames = 0;
    Storage m_value;
};

} // namespace Core
} // namespace Quorin
