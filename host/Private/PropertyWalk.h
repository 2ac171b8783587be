#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <boost/throw_exception.hpp>
#include <rapidjson/rapidjson.h>

#include "Core/Interfaces/Property.h"

namespace Quorin {
namespace Core {

/// No limit to the depth of a walk.
constexpr std::size_t WALK_ANY_DEPTH = std::numeric_limits<std::size_t>::max();

/// True for the nodes whose JSON form is an object: those with children and
/// the empty ones.
inline bool IsJsonObject(const Property& node) {
    return node.GetType() == PROPERTY_TYPE_EMPTY || node.GetType() == PROPERTY_TYPE_NODE;
}

/// The handler of a walk that only checks (depth, doubles without a JSON
/// form): the walk hands it no events, so that it neither formats a ratio's
/// text nor reads a value it would drop.
struct WalkCheckOnly {};

/// Hands a value node's JSON scalar to `handler`; a ratio gives its canonical text.
/// @throw MethodIsNotApplicable ("PropertySerializer::Save") for a double
///     that is not finite, which has no JSON form.
template <typename Handler>
void WalkScalar(const Property& node, Handler& handler) {
    if (node.GetType() == PROPERTY_TYPE_DOUBLE && !std::isfinite(node.GetDouble()))
        BOOST_THROW_EXCEPTION(node.NotApplicable("PropertySerializer::Save"));
    if constexpr (!std::is_same_v<Handler, WalkCheckOnly>) {
        switch (node.GetType()) {
        case PROPERTY_TYPE_BOOL:
            handler.Bool(node.GetBool());
            break;
        case PROPERTY_TYPE_INT64:
            handler.Int64(static_cast<std::int64_t>(node.GetInt64()));
            break;
        case PROPERTY_TYPE_DOUBLE:
            handler.Double(node.GetDouble());
            break;
        case PROPERTY_TYPE_STRING: {
            const std::string_view text = node.GetStringValue();
            handler.String(text.data(), static_cast<rapidjson::SizeType>(text.size()), true);
            break;
        }
        default: {
            const std::string text = node.GetString();
            handler.String(text.data(), static_cast<rapidjson::SizeType>(text.size()), true);
        }
        }
    }
}

/// Asks for the child slots of the node at `next`, unless it is `end`: a walk
/// reaches a node with its parent's prefetch, and its slots one sibling ahead
/// of their use.
inline void PrefetchChildSlots(Property::const_iterator next, Property::const_iterator end) {
    if (next != end)
        __builtin_prefetch(next->begin().base());
}

/// Hands the JSON form of `tree` to `handler`, a RapidJSON SAX handler (a
/// writer, a document), event by event in
/// document order: a node with children becomes an object with one member
/// per child in order, an empty node `{}`, a value its scalar. Keys and
/// strings are handed over to be copied, since they live in the tree.
/// Before the root object closes, `rootTail(handler)` adds the members it
/// returns the number of. With `WalkCheckOnly` for `handler` the walk hands
/// over nothing (nor calls `rootTail`) and only checks. Depth costs heap, not
/// stack.
/// @return the first node in document order whose object would stand deeper
///     than `maxDepth` levels (the root being the first), where the walk
///     stopped; null when the whole form went through.
/// @throw MethodIsNotApplicable naming the first double without a JSON form;
///     the events before it have been handed over.
template <typename Handler, typename RootTail>
const Property* WalkProperty(const Property& tree, Handler& handler, std::size_t maxDepth, RootTail rootTail) {
    if (!IsJsonObject(tree)) {
        WalkScalar(tree, handler);
        return nullptr;
    }
    // The end of a node's children is read once, on entry: a writer's byte
    // stores may alias the node, so it would be loaded again at every child.
    struct Open {
        const Property* node;
        Property::const_iterator next;
        Property::const_iterator end;
    };
    // Entering a node asks for all its children at once, so that their
    // cache misses overlap instead of coming one child after another.
    const auto enter = [](const Property& node) {
        for (const Property& child : node) {
            const char* const first = reinterpret_cast<const char*>(&child);
            __builtin_prefetch(first);
            __builtin_prefetch(first + sizeof(Property) - 1);
        }
        return Open{&node, node.begin(), node.end()};
    };
    constexpr bool handsOver = !std::is_same_v<Handler, WalkCheckOnly>;
    // Room for the depth of most trees at once: one allocation a walk, not
    // one for each doubling.
    constexpr std::size_t kUsualDepth = 16;
    std::vector<Open> open;
    open.reserve(kUsualDepth);
    open.push_back(enter(tree));
    if constexpr (handsOver)
        handler.StartObject();
    while (!open.empty()) {
        Open& top = open.back();
        if (top.next == top.end) {
            if constexpr (handsOver) {
                auto members = static_cast<rapidjson::SizeType>(top.node->Count());
                if (open.size() == 1)
                    members += rootTail(handler);
                handler.EndObject(members);
            }
            open.pop_back();
            continue;
        }
        const Property& child = *top.next++;
        PrefetchChildSlots(top.next, top.end);
        if constexpr (handsOver)
            handler.Key(child.GetName().data(), static_cast<rapidjson::SizeType>(child.GetName().size()), true);
        if (!IsJsonObject(child)) {
            WalkScalar(child, handler);
        } else if (open.size() >= maxDepth) {
            return &child;
        } else {
            if constexpr (handsOver)
                handler.StartObject();
            open.push_back(enter(child));
        }
    }
    return nullptr;
}

} // namespace Core
} // namespace Quorin
