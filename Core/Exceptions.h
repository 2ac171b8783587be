#pragma once

// The exception family of the preset library and its host layer, with the
// error-info tags that each raise attaches; the data streams' own failures,
// DataStreamException and DataStreamNotDurable, are in host/DataStreamException.h.
// Header only: every type keeps default visibility so that a host catches it
// by type across shared objects.

#include <exception>
#include <string>

#include <boost/exception/exception.hpp>
#include <boost/exception/info.hpp>
#include <boost/throw_exception.hpp>

#include "Core/Interfaces/PropertyTypes.h"

#ifndef QUORIN_EXCEPTION_VISIBLE
#define QUORIN_EXCEPTION_VISIBLE __attribute__((visibility("default")))
#endif

namespace Quorin {

/// Tag of the call stack text captured at a raise.
struct QUORIN_EXCEPTION_VISIBLE TagCallStack {};
/// Tag of a sentence describing the failure.
struct QUORIN_EXCEPTION_VISIBLE TagDescription {};

using CallStackInfo = boost::error_info<TagCallStack, std::string>;
using DescriptionInfo = boost::error_info<TagDescription, std::string>;

/// Root of every exception raised by the library and its host layer.
class QUORIN_EXCEPTION_VISIBLE Exception : public virtual std::exception, public virtual boost::exception {};

namespace Conf {

/// Errors of the configuration family.
class QUORIN_EXCEPTION_VISIBLE ConfException : public virtual Exception {};

/// Errors concerning presets.
class QUORIN_EXCEPTION_VISIBLE PresetException : public virtual ConfException {};

/// A preset tree lacks what a preset needs, or holds what it cannot classify.
class QUORIN_EXCEPTION_VISIBLE PresetBadStructure : public PresetException {
public:
    struct QUORIN_EXCEPTION_VISIBLE TagKeysNotFound {};
    using KeysNotFoundInfo = boost::error_info<TagKeysNotFound, std::string>;
};

/// An edit of a preset list document would drop or change what the text
/// holds and its preset does not keep; the DescriptionInfo record names each
/// member, and nothing was changed.
class QUORIN_EXCEPTION_VISIBLE PresetContentLoss : public PresetException {};

/// A preset list file changed since its document read it; the
/// DescriptionInfo record names the file, and nothing was written.
class QUORIN_EXCEPTION_VISIBLE PresetFileChanged : public PresetException {};

} // namespace Conf

namespace Core {

/// Errors of the core family.
class QUORIN_EXCEPTION_VISIBLE CoreException : public virtual Exception {};

/// Errors of the property tree.
class QUORIN_EXCEPTION_VISIBLE PropertyException : public virtual CoreException {
public:
    struct QUORIN_EXCEPTION_VISIBLE TagMethodName {};
    struct QUORIN_EXCEPTION_VISIBLE TagPropertyName {};
    struct QUORIN_EXCEPTION_VISIBLE TagPropertyType {};
    using MethodNameInfo = boost::error_info<TagMethodName, std::string>;
    using PropertyNameInfo = boost::error_info<TagPropertyName, std::string>;
    using PropertyTypeInfo = boost::error_info<TagPropertyType, PropertyTypes>;
};

/// A property tree operation was called on a node it does not apply to.
class QUORIN_EXCEPTION_VISIBLE MethodIsNotApplicable : public PropertyException {};

/// A JSON document cannot be read as a preset list.
class QUORIN_EXCEPTION_VISIBLE JsonException : public virtual CoreException {
public:
    struct QUORIN_EXCEPTION_VISIBLE TagParseError {};
    using ParseErrorInfo = boost::error_info<TagParseError, std::string>;
};

} // namespace Core
} // namespace Quorin
