/*
 * Builds Property trees in memory, saves them with PropertySerializer::Save into a RapidJSON value
 * and checks the JSON that comes out. Trees are compared as compact text, which pins member order
 * and repeated names as well as the values. The other cases cover the refusal of doubles that JSON
 * cannot hold and a chain far too deep for recursion. Save takes memory from a document's
 * allocator, so that document must outlive the value.
 */
#include "host/PropertySerializer.h"

#include <cmath>
#include <limits>

#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

using Quorin::Core::MethodIsNotApplicable;
using Quorin::Core::Property;
using Quorin::Core::PropertyException;
using Quorin::Core::PropertySerializer;

namespace {

std::string CompactJson(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace

TEST(PropertySerializer, SavesEveryNodeKind) {
    Property root("root");
    root.SetChildT<bool>("flag", true);
    root.SetChildT<long long>("int", -5);
    root.SetChildT<long long>("big", std::numeric_limits<long long>::max());
    root.SetChildT<double>("real", 0.5);
    root.SetChildT<std::string>("text", std::string("a\0b", 3));
    root.SetChildT<boost::rational<long long>>("rate", boost::rational<long long>(30000, 1001));
    root.Add(Property("empty-node"));
    Property typeless;
    root.SetChild("untyped", typeless);
    root.SetChild("node").SetChildT<long long>("x", 1);
    // CreateChildT appends without looking for the name, so two children are called dup and both
    // must reach the object, in order.
    root.CreateChildT<long long>("dup", 1);
    root.CreateChildT<long long>("dup", 2);

    rapidjson::Document document;
    rapidjson::Value value;
    PropertySerializer::Save(root, value, document.GetAllocator());
    EXPECT_EQ(CompactJson(value),
              R"({"flag":true,"int":-5,"big":9223372036854775807,"real":0.5,"text":"a\u0000b",)"
              R"("rate":"30000/1001","empty-node":{},"untyped":{},"node":{"x":1},"dup":1,"dup":2})");
}

TEST(PropertySerializer, AnEmptyTreeIsAnEmptyObject) {
    rapidjson::Document document;
    rapidjson::Value value;
    PropertySerializer::Save(Property(), value, document.GetAllocator());
    EXPECT_EQ(CompactJson(value), "{}");
}

TEST(PropertySerializer, RefusesDoublesWithoutJsonFormBeforeTouchingTheValue) {
    for (double bad :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        Property root("root");
        root.SetChildT<long long>("fine", 1);
        // The bad number sits one level down and after a child that could be saved, so a save that
        // wrote as it went would leave a half-filled object behind.
        root.SetChild("inner").SetChildT<double>("fps", bad);
        rapidjson::Document document;
        rapidjson::Value value;
        try {
            PropertySerializer::Save(root, value, document.GetAllocator());
            ADD_FAILURE() << "saved " << bad;
        } catch (const MethodIsNotApplicable& e) {
            EXPECT_EQ(*boost::get_error_info<PropertyException::PropertyNameInfo>(e), "fps");
        }
        // A fresh rapidjson::Value is null, so null here means that nothing was assigned to it.
        EXPECT_TRUE(value.IsNull());
    }
}

TEST(PropertySerializer, SavesATreeDeeperThanTheStackWouldFollow) {
    constexpr int kDepth = 200000;
    Property root("root");
    Property* node = &root;
    for (int i = 0; i < kDepth; ++i)
        node = &node->SetChild("a");
    node->SetChildT<long long>("leaf", 1);
    rapidjson::Document document;
    rapidjson::Value value;
    PropertySerializer::Save(root, value, document.GetAllocator());
    const rapidjson::Value* level = &value;
    for (int i = 0; i < kDepth; ++i) {
        ASSERT_TRUE(level->IsObject() && level->MemberCount() == 1 && level->HasMember("a")) << "level " << i;
        level = &(*level)["a"];
    }
    // Only the innermost object goes through CompactJson, because Accept calls itself for nested
    // values and would run out of stack on the whole chain.
    EXPECT_EQ(CompactJson(*level), R"({"leaf":1})");
}
